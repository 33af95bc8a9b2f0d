/*
 * Reads the three AI car files, decodes each body livery and requires at least five layers whose
 * leaves all have a definition in the loaded database.
 */
#include "data/car_data.h"
#include "data/data_fixture.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/base/json.h"
#include "livery/model/car_decal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace cs {
namespace {

using AiLiveries = test::DataTest;

TEST_F(AiLiveries, EveryDriverWearsALiveryOfCatalogueDecals) {
  const TXDatabase* db = &Db();
  ASSERT_TRUE(db);
  for (const char* name : {"rookie", "street", "veteran"}) {
    std::ifstream in(std::string(CS_SOURCE_DIR) + "/assets/AI/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    CarData car;
    ASSERT_TRUE(FromJson(text.str(), car)) << name;
    ASSERT_TRUE(car.bodyDecal && !car.bodyDecal->IsEmpty()) << name;
    // Decode gives null for an unknown version but an empty root for damaged bytes, so the null
    // check alone would pass a broken livery; the count below catches it.
    const auto root = CarDecal::Decode(*car.bodyDecal->binary);
    ASSERT_TRUE(root);
    EXPECT_GE(root->childrenCount, 5) << name;
    std::vector<std::shared_ptr<DecalData>> leaves;
    root->RawList(leaves);
    for (const auto& leaf : leaves) EXPECT_TRUE(db->dBDecal.GetDecalDefine(leaf->id)) << name << " id " << leaf->id;
  }
}

}  // namespace
}  // namespace cs
