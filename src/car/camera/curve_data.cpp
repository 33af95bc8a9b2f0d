/*
 * Hands out one shared curve holder, making it again from its template once the last has gone.
 */
#include "car/camera/curve_data.h"

#include "core/reflection.h"

namespace cs {

Ref<CurveData> CurveData::_ins;

CurveData* CurveData::instance() {
  if (CurveData* live = _ins.TryGet()) return live;
  CurveData* made = Reflection::Reflect<CurveData>(kTemplate);
  _ins = Ref<CurveData>(made);
  return made;
}

}  // namespace cs
