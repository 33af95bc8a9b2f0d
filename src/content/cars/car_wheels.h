#pragma once
// Wheels and what turns behind them: rims of ten designs, tyres, brake discs, calipers and dampers.
// Each is authored about its own axis z with +z facing outwards from the car.
#include "content/cars/mesh_builder.h"

namespace cs::cars {

enum class RimSize { S, M, L };
enum class TireWidth { S, N, W };
/// How finely the round parts are made: in full, or for a wheel seen from the chase camera or farther, with fewer
/// sides and no tread grooves.
enum class WheelDetail { Full, Distant };

inline constexpr int kRimTypes = 10;
inline constexpr int kRimOffsets = 4;  // "rim_et0" … "rim_et3"
inline constexpr float kTireRadius = 0.316f;
inline constexpr float kRimLipZ = 0.1375f;       // outer face of every rim barrel
inline constexpr float kRimInnerZ = -0.0875f;    // inner edge of the narrowest barrel
inline constexpr float kRimOffsetStep = 0.036f;  // each offset step widens the barrel inwards
inline constexpr int kLugs = 5;

float RimRadius(RimSize size);
/// Spoke face of design `type` (0…9) for offset face `offset`: deeper dish as the offset grows.
MeshBuilder RimSpokes(int type, int offset);
/// Centre cap and accents of a design.
MeshBuilder RimAccent(int type);
/// Barrel and lip for a size and offset step.
MeshBuilder RimOutside(RimSize size, int offset, WheelDetail detail = WheelDetail::Full);
/// Style 0 steel hex, 1 gold with a washer, 2 long red tuner nuts.
MeshBuilder LugNut(int style = 0);
/// Where lug `index` sits on the face, in rim space.
Vec3 LugPosition(int index);

MeshBuilder TireRing(TireWidth width, WheelDetail detail = WheelDetail::Full);
MeshBuilder TireSides(RimSize size, TireWidth width, WheelDetail detail = WheelDetail::Full);
float TireWidthOf(TireWidth width);

MeshBuilder BrakeDisc();
MeshBuilder Caliper(Rgba8 colour, int segments = 6);
/// A coil-over standing on the origin, about 0.5 m tall.
MeshBuilder Damper(Rgba8 spring, Rgba8 body = Shade(0.25f));
/// A beam axle across the car (along x), centred on the origin: tube and differential.
MeshBuilder AxleBeam(float length);

}  // namespace cs::cars
