#include "garage/register_garage.h"

#include "engine/scene/resources.h"
#include "garage/layouts/garage_layouts.h"

namespace cs {

void RegisterGarage(Resources& resources) {
  resources.AddScene("Scenes/UI/Garage", BuildGarageScene);
}

}  // namespace cs
