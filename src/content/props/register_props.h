#pragma once
// The presentation's templates and developer scenes: the zoom curve of the track-side cameras, the pop-up
// texts and tips, the frame-rate counter, the scene props and the rigs opened with --scene.
namespace cs {

class Resources;

void RegisterProps(Resources& resources);

}  // namespace cs
