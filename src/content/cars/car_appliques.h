#pragma once
// The appliques: patterns laid over a car's whole body atlas (nose towards +u, roof along the middle in v).
#include "engine/render/image.h"

#include <string>
#include <vector>

namespace cs {
class Resources;
}

namespace cs::cars {

/// The applique files the database names, without folder or extension.
const std::vector<std::string>& AppliqueNames();
/// The pattern of one applique; transparent where the paint shows. An unknown name gives a blank picture.
Image AppliqueImage(const std::string& name);
/// Registers each as the texture "Part/_Applique/<name>".
void RegisterAppliques(Resources& resources);

}  // namespace cs::cars
