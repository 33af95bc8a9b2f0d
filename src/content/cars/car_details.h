#pragma once
// What makes the shell a car: lamps, grille, plates, mirrors, handles, exhaust, wing, the cabin, the driver
// and the engine bay. Body-space pieces read the shell's shape so they sit on its surface.
#include "content/cars/car_shell.h"

namespace cs::cars {

/// Head and indicator units in the nose: housings, lenses and reflectors.
MeshBuilder FrontLamps(const ShellShape& shape);
MeshBuilder RearLamps(const ShellShape& shape);
/// One pop-up lamp pod (side −1 left, +1 right) of a model with `popUpLamps`, in body space: its lid closes
/// flush in the bonnet and the lamp's glass is on its underside. It swings up about `PopUpHinge`, the lid's
/// rear edge, raising its front.
MeshBuilder PopUpPod(const ShellShape& shape, float side);
Vec3 PopUpHinge(const ShellShape& shape, float side);
/// Grille slot, wipers and the cowl trim, fixed to the main body.
MeshBuilder BodyTrim(const ShellShape& shape);
/// Intake, plate and side markers of the front bumper; plate and reflectors of the rear.
MeshBuilder FrontBumperTrim(const ShellShape& shape);
MeshBuilder RearBumperTrim(const ShellShape& shape);
/// What a body kit adds along one skirt (side −1 left, +1 right); nothing for the stock one.
MeshBuilder SkirtTrim(const ShellShape& shape, float side);
/// Mirror and handle of one door (side −1 left, +1 right).
MeshBuilder DoorTrim(const ShellShape& shape, float side);
/// Exhaust tip, authored at x = 0 of its own node; `x` is where the tip sits across the car.
MeshBuilder ExhaustTip(const ShellShape& shape, float x);
/// Rear wing: feet and blade. `wingOnly` gives the unit-wide blade alone.
MeshBuilder WingFoot(const ShellShape& shape, float x, float height = 1);
MeshBuilder WingBlade(const ShellShape& shape, float span, float raise = 0);
/// Small lip spoiler on the boot lid of the stock car.
MeshBuilder LipSpoiler(const ShellShape& shape, float height = 1);

/// Dashboard, door cards, carpet and rear bench: the fixed cabin.
// How far the dash and its dials sit below their stock height, to stay under this body's cowl.
float DashboardDrop(const CarModel& model);
MeshBuilder Cabin(const ShellShape& shape, bool rightHandDrive);
/// Where the left or right gauge pod stands on the centre stack, and how far back the stack's face leans (degrees
/// about x).
Vec3 GaugeHolder(const CarModel& model, bool left);
float StackTilt(const CarModel& model);
/// Interior pieces come in three styles each (0 the stock one).
MeshBuilder SeatMesh(int style = 0);
MeshBuilder SteeringWheelMesh(int style = 0);
MeshBuilder SpeedometerMesh(int style = 0);
MeshBuilder GaugeMesh(int style = 0);
MeshBuilder ShifterMesh(int style = 0);
MeshBuilder HandBrakeMesh(int style = 0);
MeshBuilder CharmMesh();
MeshBuilder HarnessMesh(bool on, Rgba8 strap = Tint(0.1f, 0.2f, 0.7f));
MeshBuilder RollCageMesh(const ShellShape& shape);

/// The driver in the seat, hands at ten to two on a wheel at `wheel` (relative to the hips).
MeshBuilder DriverBody(Vec3 wheel);
/// `distant`: the make drawn from a chase camera's distance on, in fewer rings.
MeshBuilder DriverHelmet(bool distant = false);
MeshBuilder DriverHands(Vec3 wheel);

/// The bay's painted firewall and strut towers, fixed to the main body.
MeshBuilder EngineBay(const ShellShape& shape);
/// Engine bay: block, head, plenum, manifold, radiator, battery; authored in body space.
/// `cylinders` in a row under a cam cover of colour `cover`.
MeshBuilder EngineMesh(const ShellShape& shape, int cylinders = 4, Rgba8 cover = Tint(0.55f, 0.06f, 0.05f));
MeshBuilder HeatShield(const ShellShape& shape);
/// Intake upgrade pieces by level: air filter, intercooler, turbo (compressor side A, turbine side B).
MeshBuilder AirFilter(int level);
MeshBuilder Intercooler(int level);
MeshBuilder TurboA(int level);
MeshBuilder TurboB(int level);

}  // namespace cs::cars
