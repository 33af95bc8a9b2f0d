/*
 * Declares the component that holds a car's scene objects together with the data, paint and livery
 * state they are built from. Car data enters through SetData, fitted items through the Install
 * overloads, and garage try-ons through the AddPreview overloads, which have registries of their
 * own. Collisions arrive through the ICarDeform override with a zone, while the other ApplyDeform
 * takes a ready-made filter. The accessors hand out references and raw pointers into this
 * component's own state, so what callers hold is tied to its lifetime and to later changes.
 */
#pragma once
// The visible car built from one owned car: every fitted part, wheels, dampers, brakes, interior, engine,
// paint and liveries, with registries through which the garage, collisions, repairs and replays reach them.
#include "car/assembly/color_part.h"
#include "car/assembly/part.h"
#include "car/dynamics/car_collider.h"
#include "data/car_data.h"
#include "engine/base/event.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs {

// Declarations are enough here because these types appear below just as pointers, references, Ref
// handles or shared_ptr targets. A source file that calls into one of them needs its full
// definition.
class BodyRoll;
class DamagePart;
class EngineStructure;
class GlassPart;
class InteriorStructure;
class Material;
class Node;
class RimStructure;
class SuspensionStructure;
class Texture;

/// Which part types a hit of the current collision zone reaches; the car collider supplies its zone filter.
using DamageFilter = std::function<bool(PartType)>;

/// On the root of every car model. The car object owns it; the registries own every object it created.
class CarStructure : public Component, public ICarDeform {
 public:
  // Set in the car model's template.
  Ref<Node> rollCenter;
  Ref<Node> facadeParent;
  Ref<Node> engineParent;
  Ref<Node> trunkDoorParent;
  Ref<DamagePart> mainBody;
  Ref<DamagePart> trunkDoor;
  Ref<SuspensionStructure> suspension;
  Ref<InteriorStructure> interior;
  Ref<Node> sharedSpoilerPositor, sharedSpoilerPositor2, sharedFBPositor, sharedRBPositor;
  /// Template of the garage's point looker.
  std::string pointLooker;

  Event<> OnRepair;
  Event<> OnTapRepair;

  // Accessors.
  const std::shared_ptr<CarData>& data() const { return data_; }
  // Defined out of line because the member is a Ref<Component> and BodyRoll is incomplete here, so
  // the step to the derived type needs a place where that class is defined. engine() follows the
  // same pattern with engine_.
  BodyRoll* bodyRoll() const;
  EngineStructure* engine() const;
  const std::shared_ptr<ColorData>& colorData() const { return colorData_; }
  const std::shared_ptr<AppliqueData>& appliqueData() const { return appliqueData_; }
  // Null while no applier exists, whereas GetCreateAppliqueApplier returns a reference and so has
  // to supply one. The component keeps ownership: callers must not delete the pointer, and it
  // dangles once appliqueApplier_ is reset or replaced.
  AppliqueApplier* appliqueApplier() const { return appliqueApplier_.get(); }
  // Refers to the live buffer, so a later load can change or reallocate what the caller is
  // reading. Copy the vector to keep the bytes.
  const std::vector<std::uint8_t>& loadedServerLiveryBytes() const { return loadedServerLiveryBytes_; }
  const std::shared_ptr<Texture>& decalTexture() const { return decalTexture_; }
  const std::shared_ptr<Texture>& windowTexture() const { return windowTexture_; }
  bool alive() const { return _alive; }

  // Build.
  void SetData(const std::shared_ptr<CarData>& d, bool delayLoadDecal, bool ignoreLiveryUrl);
  void ReConstruct();
  void ClearAll();
  void Install(const std::shared_ptr<TireData>& td, bool applyAssets);
  // The overload is picked from the static type of the shared_ptr. A literal nullptr with a
  // position does not compile, since it converts equally well to RimData and PartData; pass a
  // typed pointer.
  void Install(const std::shared_ptr<RimData>& rd, PositionType pst);
  void Install(const std::shared_ptr<PartData>& pd, PositionType pst);
  void Install(const std::shared_ptr<EngineData>& ed);
  void InstallRimTire(const std::shared_ptr<RimData>& rd, const std::shared_ptr<TireData>& td, PositionType pst);
  void SetTireData(PositionType pst, const std::shared_ptr<RimData>& rd, const std::shared_ptr<TireData>& td);
  Node* GetTire(PositionType pst) const;
  void Uninstall(PartType pt, PositionType pst);
  // Takes no position, unlike Uninstall. Part objects sit by value inside the registries' vectors,
  // so a pointer to such an element is good just until that vector grows or loses an entry.
  Part* GetPart(PartType pt);
  Node* GetInstalled(PartType pt);
  void ApplyConfig(const CarConfigData& ccd);
  bool HasSkirtShouldRaiseBody() const;

  // Visibility and repairs.
  void Hide();
  void Show();
  void HideDrops();
  void ShowDrops(bool forceDontDestroy);
  void CollectDropedParts(bool forceDontDestroy);
  void ClearDeforms();
  void TapRepair();

  // Damage.
  std::vector<DamagePart*> GetAllDamageParts();
  // The vector is a fresh copy, but its pointers do not own the parts. Fetch the list again after
  // parts are installed or removed.
  std::vector<DamagePart*> GetRootDamageParts();
  // The filter answers per part type: one that returns true for every type lets the hit reach them
  // all. It must hold a callable, because invoking an empty std::function throws
  // std::bad_function_call. Velocity comes in as a plain vector, so this form can be used without
  // a DriftCarV4.
  void ApplyDeform(const DamageFilter& reaches, Vec3 point, Vec3 direction, float damage, float scracth, float range,
                   Vec3 carVelocity);
  /// The collider's hit: the zone's filter decides which part types it reaches.
  void ApplyDeform(CollideZone cz, Vec3 point, Vec3 direction, float damage, float scracth, float range,
                   DriftCarV4& car) override;
  DriftCarV4* car() const;
  static void LocateUpGround(Node& t, Vec3 op, float upDist);
  /// A quarter strip of a 1024 × 1024 texture for a collision zone (CollideZone's numbers): x, y, width, height.
  static Vec4 GetTextureRect(int cz);
  void Destroy();

  // Placement.
  Node* GetPartParent(PartType pt, const Node& c) const;
  void AddPart2Parent(Node& obj, const PartDefine& pdf);
  void AddPlugin2Parent(Node& obj, PositionType pst);
  // Tells whether the position has an entry in the map, not whether something is plugged into it.
  bool ContainsPlughole(PositionType pst) const { return plugholeMap.count(pst) > 0; }

  // Garage previews.
  void AddPreview(const std::shared_ptr<TireData>& td);
  void AddPreview(const std::shared_ptr<RimData>& rd, PositionType pst);
  void AddPreviewRimTire(const std::shared_ptr<RimData>& rd, const std::shared_ptr<TireData>& td, PositionType pst);
  void AddPreview(const std::shared_ptr<EngineData>& ed);
  void AddPreview(const PartDefine& pd, PositionType pst);
  void AddPreview(const std::shared_ptr<PartData>& pd, PositionType pst);
  void AddPreviewTakedown(PartType pt, PositionType pst);
  void ClearPreview();
  void RemoveUselessPartMaterials();
  Node* GetCreateLooker();
  void DestroyLooker();

  // Paint and liveries.
  AppliqueApplier& GetCreateAppliqueApplier(bool forceUpdate);
  void CheckDressBodyMaterial(ColorPart& cp, const AppliqueApplier& ap);
  void CheckDressBodyMaterial(Node& t, const AppliqueApplier& ap);
  void CheckDressGlassMaterial(GlassPart& gp);
  void CheckDressGlassMaterial(Node& t);
  void CheckApplyPartMaterial(Node& obj, const std::string& path);
  void ApplyColor(const std::shared_ptr<ColorData>& cd);
  void ApplyRollGageColor();
  void ApplyApplique(const std::shared_ptr<AppliqueData>& ad);
  void LoadAndDressDecal();
  void LoadBodyDecal(bool force);
  void LoadWindowPaper(bool force);
  void LaterUpdateDecal();
  void ApplyDecal(const std::shared_ptr<Texture>& t);
  void ApplyWindowPaper(const std::shared_ptr<Texture>& t);
  // The flag selects between the two surfaces that the single-argument ApplyDecal and
  // ApplyWindowPaper address separately.
  void ApplyDecal(const std::shared_ptr<Texture>& t, bool isWindow);
  void ApplyExternalDecal(const std::shared_ptr<Texture>& image);
  void ApplyExternalWindowPaper(const std::shared_ptr<Texture>& image);
  void LoadServerLivery(const std::string& url);
  void RetryLoadServerLiveryLater(const std::string& url);
  void __LoadedServerLivery(const std::vector<std::uint8_t>& bytes);
  std::shared_ptr<Texture> GetMainTexture() const;
  std::shared_ptr<Material> GetMainMaterial() const;
  std::shared_ptr<Texture> GetGlassTexture() const;
  void ClearCreatedMaterials();
  void DestroyTextures();

  // Ride height from the working damper.
  bool CanAdjustSuspensionHeight() const;
  // Const, so it returns the limited height and leaves the car as it is; the caller has to apply
  // the result.
  float ClampSuspensionHeight(float h) const;
  Vec2 GetSuspensionHeightRange() const;

  // Read by the garage and tests.
  const std::vector<std::pair<PartType, Part>>& installs() const { return installs_; }
  // A reference to the live registry. Installing or uninstalling inside a loop over it can
  // invalidate the iterators, so copy the entries first.
  const std::vector<std::pair<PositionType, Part>>& plugins() const { return plugins_; }
  const std::map<PositionType, Ref<RimStructure>>& rims() const { return rims_; }
  const std::vector<Ref<Node>>& previewList() const { return previewList_; }
  const std::set<PartType>& previewTypes() const { return previewTypes_; }
  const std::set<PartType>& takedownTypes() const { return takedownTypes_; }
  const std::vector<Ref<ColorPart>>& fixedParts() const { return fixedParts_; }
  // Counts the pairs in _matMap alone; those in _glsMap are not included.
  std::size_t ClonedMaterialCount() const { return _matMap.size(); }
  bool waitingUpdateDecal() const { return waitingUpdateDecal_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void InstallExterior(const std::shared_ptr<PartData>& pd);
  void InstallPlugin(const std::shared_ptr<PartData>& pd, PositionType pst);
  void PreviewPart(PartType type, const PartDefine* def, const std::shared_ptr<PartData>& owned, PositionType pst);
  Node* CreateRim(const std::shared_ptr<RimData>& rd, PositionType pst);
  std::shared_ptr<PartData> FittedLug() const;
  // Takes the url beside the bytes, since another attempt through RetryLoadServerLiveryLater needs
  // it, while __LoadedServerLivery receives bytes alone.
  void FinishServerLivery(const std::string& url, const std::vector<std::uint8_t>& bytes, bool retry);

  // Null in a new component, so data() can return null before a car has been set.
  std::shared_ptr<CarData> data_;
  Ref<Component> bodyRoll_;
  Ref<Node> looker;
  std::vector<Ref<ColorPart>> fixedParts_;
  // Kept in install order: the damage lists, and the online and replay tables built from them, follow it.
  std::vector<std::pair<PartType, Part>> installs_;
  // A vector of pairs means lookup by scanning, and the container itself does not rule out two
  // entries with the same position, as the map in rims_ does.
  std::vector<std::pair<PositionType, Part>> plugins_;
  // Holds at most one rim per position and iterates in PositionType order, not in the order of
  // fitting.
  std::map<PositionType, Ref<RimStructure>> rims_;
  std::vector<Ref<Node>> previewList_;
  // A set records a type once: adding the same type for two positions leaves one entry here,
  // though previewList_ can hold two nodes. Erasing the type therefore drops the mark for both.
  std::set<PartType> previewTypes_;
  std::set<PartType> takedownTypes_;
  Ref<Component> previewEngine;
  std::vector<Ref<PlugStructure>> plugholes;
  std::map<PositionType, Ref<PlugStructure>> plugholeMap;
  Ref<Component> engine_;
  std::shared_ptr<ColorData> colorData_;
  std::shared_ptr<AppliqueData> appliqueData_;
  // Each pair shares ownership of both materials, so neither can be freed while its entry remains.
  std::vector<std::pair<std::shared_ptr<Material>, std::shared_ptr<Material>>> _matMap;
  std::vector<std::pair<std::shared_ptr<Material>, std::shared_ptr<Material>>> _glsMap;
  bool _alive = true;
  bool _delayLoadDecal = false;
  bool _ignoreLiveryUrl = false;
  std::unique_ptr<AppliqueApplier> appliqueApplier_;
  std::vector<std::uint8_t> loadedServerLiveryBytes_;
  bool waitingUpdateDecal_ = false;
  std::shared_ptr<Texture> decalTexture_;
  std::shared_ptr<Texture> windowTexture_;
};

}  // namespace cs
