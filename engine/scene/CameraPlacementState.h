#pragma once
// What the code that places a camera keeps with it from one placement to the next (a mirror's
// camera keeps the planes of the mirror it looks out of), freed with the camera. The scene only
// holds it; its kinds belong to whoever places the camera.
class CCameraPlacementState {
 public:
  virtual ~CCameraPlacementState() = default;
};
