// The first garage's locked zones as a new player meets them: a light grey model
// of what is coming (bays, boxes, desks), never dark slabs, with a sign that
// names the zone and shows what is left to pay, which follows the payments.

#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphics.h"
#include "progression/progression_test_support.h"
#include "progression/shadow_zone.h"
#include "progression/upgrading.h"

namespace progression_test {
namespace {

// Loads the Building1 scene and compares each locked zone's preview object with the purchase spot
// that sells the zone. The fixture runs two frames after loading; PreviewOf then reaches the
// preview through the zone's ShadowZone, and SignOf reads a label below it. Payments go in through
// Upgrading::MissMoney, after which sign, zone and preview are read again without another frame,
// so they have to follow at once.
class ZonePreview : public ProgressionTest {
protected:
    ZonePreview() {
        PastTheLessonsWith(0);
        std::vector<std::string> problems;
        EXPECT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
            << ::testing::PrintToString(problems);
        _world.RunFrame(1.0f / 60.0f);
        _world.RunFrame(1.0f / 60.0f);
    }
    ww::Object* PreviewOf(const char* zone) const {
        return Find(zone)->GetComponent<ShadowZone>()->CopyObject();
    }
    // A missing label gives "(no sign)", so the comparison fails with a readable text. The zone
    // must exist and have a preview, as neither is checked here.
    std::string SignOf(const char* zone, const char* part) const {
        const ww::Object* label = PreviewOf(zone)->Find(std::string("Preview/Sign/") + part);
        return label ? label->GetComponent<ww::ui::Label>()->Text() : "(no sign)";
    }
};

TEST_F(ZonePreview, ALockedZoneIsALightGreyModelWithItsNameAndPrice) {
    struct Row {
        const char* zone;
        const char* spot;
        const char* name;
    };
    for (const Row& row : {Row{"/Zone2", "/PurchaseSpots/Spot6", "SECOND HALL"},
                           Row{"/TowZone", "/PurchaseSpots/Spot21", "TOW YARD"}}) {
        SCOPED_TRACE(row.zone);
        EXPECT_FALSE(Find(row.zone)->ActiveSelf()) << "locked";
        ww::Object* preview = PreviewOf(row.zone);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->ActiveInHierarchy());
        const auto parts = preview->GetComponentsInChildren<ww::MeshRenderer>();
        ASSERT_GT(parts.size(), 10u) << "bays and boxes, part by part";
        for (const ww::MeshRenderer* part : parts) {
            const ww::Color c = part->GetColor();
            // The weights add up to 1, so a neutral grey scores its own channel value: 0.7 passes
            // and 0.5 fails.
            EXPECT_GT(0.3f * c.x + 0.59f * c.y + 0.11f * c.z, 0.6f)
                << part->GetObject().Name() << " is not dark";
            EXPECT_NEAR(c.x, c.z, 0.1f) << part->GetObject().Name() << " is grey";
            EXPECT_EQ(part->MaterialName(), "default") << part->GetObject().Name();
        }
        EXPECT_EQ(SignOf(row.zone, "Title"), row.name);
        const int price = SpotAt(row.spot)->ShownPrice();
        EXPECT_GT(price, 0);
        EXPECT_EQ(SignOf(row.zone, "Price"), std::to_string(price)) << "what the zone's spot asks";
    }

    // Paying part of the second hall's price: the sign follows.
    const int before = SpotAt("/PurchaseSpots/Spot6")->ShownPrice();
    // This needs a price above 100, so that the first payment leaves something. With a price of
    // 500, 100 is paid here and 400 below. There both wallet and count must cover the rest,
    // because a payment is capped by each of them.
    Monies::SetMoney(100);
    Upgrading::MissMoney(SpotAt("/PurchaseSpots/Spot6"), 100);
    EXPECT_EQ(SignOf("/Zone2", "Price"), std::to_string(before - 100));
    Monies::SetMoney(before);
    Upgrading::MissMoney(SpotAt("/PurchaseSpots/Spot6"), before - 100);
    EXPECT_TRUE(Find("/Zone2")->ActiveSelf()) << "bought";
    EXPECT_FALSE(PreviewOf("/Zone2")->ActiveSelf()) << "the preview and its sign are gone";
}

}  // namespace
}  // namespace progression_test
