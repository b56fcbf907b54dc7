/*
 * Fills single castle buildings diamond by diamond and checks the layers below the screen: the
 * fill mesh, the segment with its progress and ghost meshes, and the building that moves from one
 * segment to the next. Each building is laid out from the shared progress record by an Init call,
 * and every diamond then writes the new fill back to that record. The file on disk changes less
 * often, so several tests compare record and file separately.
 */
#include "game/meta/meta_object.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/meta/castle_fixture.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"

using castle_testing::CastleTest;
using castle_testing::Diamonds;
using castle_testing::MakeBuilding;

namespace {

// Returns the raw bytes for an exact comparison, where parsed values could hide a rewrite. A file
// that cannot be opened gives an empty string.
std::string FileText() {
    std::ifstream in(MetaSystem::GetSavePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CastleBuilding : public CastleTest {};

TEST_F(CastleBuilding, FillObjectWritesItsMaterialAndCapsAtOne) {
    FillObject* f = castle_testing::MakeFillMesh("Fill", nullptr);
    EXPECT_EQ(f->FillAmount(), 1.0f) << "full until a segment sets it";
    f->transform()->SetLocalScale({2, 2, 2});
    f->Init();
    auto* renderer = f->GetComponent<platform::Renderer>();
    EXPECT_TRUE(renderer->hasOwnMaterial());
    // The height stays 3 although the object is scaled by 2; the scale is reported on its own and
    // multiplied in where a position is needed.
    EXPECT_FLOAT_EQ(f->MeshBound(), 3.0f);
    EXPECT_FLOAT_EQ(renderer->material()->GetFloat("_ObjectHeight"), 3.0f);
    EXPECT_FLOAT_EQ(f->Scale(), 2.0f);

    f->FillAmount(1.7f);
    EXPECT_EQ(f->FillAmount(), 1.0f);
    EXPECT_EQ(renderer->material()->GetFloat("_Fill"), 1.0f);
    f->FillAmount(-0.2f);
    EXPECT_EQ(f->FillAmount(), -0.2f) << "no lower bound on a plain write";
    // Adding 0.1 to -0.2 gives -0.1, which is clamped to 0. The result is false because the mesh
    // is not full.
    EXPECT_FALSE(f->AddFillAmount(0.1f));
    EXPECT_FLOAT_EQ(f->FillAmount(), 0.0f) << "an added share clamps to 0..1";
    EXPECT_FLOAT_EQ(MetaData::Instance()->FillAmount, 0.0f);
}

// Diamonds needed from a starting fill, for a segment of the given size.
TEST_F(CastleBuilding, SegmentFillsWithExactlyItsRequiredDiamonds) {
    struct Case {
        int required;
        float restoredFill;
        int diamondsToFull;
    };
    // Large counts used to need one diamond too many (730, 5000) or be full early (100000) when
    // the fill was summed in single precision; restored fills are what a save of k diamonds holds.
    const auto saved = [](int given, int required) { return static_cast<float>(static_cast<double>(given) / required); };
    // Restored fills are divided in double and narrowed to float once, as a save would hold them.
    // The case of 4999 out of 5000 must still need exactly one more diamond.
    for (Case c : {Case{100, 0.0f, 100}, Case{7, 0.0f, 7}, Case{3, 0.0f, 3}, Case{100, 0.37f, 63}, Case{1, 0.0f, 1},
                   Case{50, 0.0f, 50}, Case{730, 0.0f, 730}, Case{1001, 0.0f, 1001}, Case{5000, 0.0f, 5000},
                   Case{100000, 0.0f, 100000}, Case{730, saved(365, 730), 365}, Case{5000, saved(4999, 5000), 1},
                   Case{100000, saved(33333, 100000), 66667}, Case{100000, saved(99999, 100000), 1}}) {
        SCOPED_TRACE(::testing::Message() << c.required << " from " << c.restoredFill);
        // Two segments are needed because the loop watches the index move from 0 to 1; a building
        // with one segment stays at index 0 when it completes.
        MetaObject* b = MakeBuilding("B", {c.required, c.required});
        Record()->CurrentFillObject = 0;
        Record()->FillAmount = c.restoredFill;
        b->Init(true, 0);
        int n = 0;
        // The cap lies above the largest case of 100000, so a segment that never fills fails the
        // count check and does not hang the test.
        while (b->_currentSegment == 0 && n < 200000) {
            b->FillMeta();
            ++n;
            // Checks the last step before full. Cases that need a single diamond skip this, since
            // n is already 1 at the first test.
            if (n == c.diamondsToFull - 1) {
                EXPECT_LT(b->_segments[0]->FillAmount(), 1.0f) << "one diamond short is not full";
                EXPECT_EQ(Record()->FillAmount, b->_segments[0]->FillAmount()) << "the record follows the count";
            }
        }
        EXPECT_EQ(n, c.diamondsToFull);
        EXPECT_EQ(b->_segments[0]->FillAmount(), 1.0f) << "stored as exactly full";
        // The next case must not start from this one's building, save file or record in memory.
        platform::Destroy(b->gameObject());
        MetaSystem::DeleteProgress();
        MetaData::Instance()->Reset();
    }
}

TEST_F(CastleBuilding, InitLaysOutSegmentsFromTheRecord) {
    MetaObject* b = MakeBuilding("B", {10, 10, 10, 10});
    Record()->CurrentFillObject = 2;
    Record()->FillAmount = 0.4f;
    b->Init(true, 2);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->_currentSegment, 2);
    // Segments before the index are full, the one at the index has the record's fill and later
    // ones are empty. The ghost mesh is full as soon as its segment has been started, even at 0.4
    // progress.
    const float progress[] = {1, 1, 0.4f, 0};
    const float ghost[] = {1, 1, 1, 0};
    const bool shown[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        MetaSegment* s = b->_segments[i].get();
        EXPECT_FLOAT_EQ(s->FillAmount(), progress[i]);
        EXPECT_FLOAT_EQ(s->_segmentFill->FillAmount(), ghost[i]);
        EXPECT_EQ(s->FillObject()->gameObject()->activeSelf(), shown[i]);
    }
    EXPECT_FLOAT_EQ(b->CurrentFillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(b->MetaFillAmount(), (1 + 1 + 0.4f + 0) / 4);

    // Laying out a building that is not reached yet ignores the record's fill of 0.4 and empties
    // every segment.
    b->Init(false, 0);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    for (auto& s : b->_segments) {
        EXPECT_EQ(s->FillAmount(), 0.0f);
        EXPECT_EQ(s->_segmentFill->FillAmount(), 0.0f);
        EXPECT_FALSE(s->FillObject()->gameObject()->activeSelf());
    }

    // Without arguments every segment is set to full, as for a building already completed.
    b->Init();
    EXPECT_FLOAT_EQ(b->MetaFillAmount(), 1.0f);
    EXPECT_EQ(b->_currentSegment, 0) << "a complete Init leaves the index";
    EXPECT_FALSE(b->gameObject()->activeSelf()) << "and the visibility";
}

TEST_F(CastleBuilding, MeanFillOfFourSegments) {
    MetaObject* b = MakeBuilding("B", {10, 10, 10, 10});
    Record()->CurrentFillObject = 2;
    Record()->FillAmount = 0.5f;
    b->Init(true, 2);
    // The mean over all four segments is (1 + 1 + 0.5 + 0) / 4 = 0.625.
    EXPECT_FLOAT_EQ(b->MetaFillAmount(), 0.625f);
}

TEST_F(CastleBuilding, AFullSegmentSavesTheNextOneAndTellsTheScreen) {
    MetaObject* b = MakeBuilding("B", {4, 4, 4});
    Record()->CurrentMetaObject = 1;
    b->Init(true, 0);
    int raised = 0;
    auto* listener = platform::GameObject::Create("Listener");
    MetaHolder::FillObjectComplete.Subscribe(listener, [&] { ++raised; });

    EXPECT_FALSE(Diamonds(b, 3));
    EXPECT_FLOAT_EQ(Record()->FillAmount, 0.75f) << "every diamond writes the record's fill";
    // The fourth diamond fills the segment but returns false, because only the last segment
    // completes the building.
    EXPECT_FALSE(b->FillMeta());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(b->_currentSegment, 1);
    EXPECT_EQ(Record()->CurrentFillObject, 1);
    EXPECT_EQ(Record()->FillAmount, 0.0f);
    EXPECT_TRUE(b->_segments[1]->FillObject()->gameObject()->activeSelf());
    EXPECT_TRUE(platform::Tween::IsTweening(b->_segments[1]->FillObject()->transform())) << "the new segment pulses";

    // Closing the game at once: the next start shows the next segment started and empty.
    Restart();
    EXPECT_EQ(Record()->CurrentMetaObject, 1);
    EXPECT_EQ(Record()->CurrentFillObject, 1);
    EXPECT_EQ(Record()->FillAmount, 0.0f);
    // Built from nothing but the reloaded record, so the layout below proves that the move to
    // segment 1 had reached the disk.
    MetaObject* again = MakeBuilding("B", {4, 4, 4});
    again->Init(true, Record()->CurrentFillObject);
    EXPECT_EQ(again->_segments[0]->FillAmount(), 1.0f);
    EXPECT_EQ(again->_segments[1]->FillAmount(), 0.0f);
    EXPECT_EQ(again->_segments[1]->_segmentFill->FillAmount(), 1.0f);
    EXPECT_FALSE(again->_segments[2]->FillObject()->gameObject()->activeSelf());
}

TEST_F(CastleBuilding, TheLastSegmentCompletesTheBuildingWithoutSaving) {
    MetaObject* b = MakeBuilding("B", {2, 2});
    b->Init(true, 0);
    // Two diamonds fill the first segment and the third brings the second to half. The file still
    // holds the state saved when the first segment filled.
    EXPECT_EQ(Diamonds(b, 3), 0) << "the first segment does not complete the building";
    const std::string saved = FileText();
    EXPECT_TRUE(b->FillMeta());
    EXPECT_EQ(b->_currentSegment, 1) << "stays on the last segment";
    EXPECT_EQ(FileText(), saved) << "the building saves nothing then";
    EXPECT_EQ(Record()->CurrentFillObject, 1);
    // The record in memory is full while the file is unchanged; saving the completion is left to
    // the caller.
    EXPECT_EQ(Record()->FillAmount, 1.0f);
    EXPECT_FLOAT_EQ(b->MetaFillAmount(), 1.0f);
}

TEST_F(CastleBuilding, BubbleRidesUpTheProgressMesh) {
    MetaObject* b = MakeBuilding("B", {10});
    Record()->FillAmount = 0.5f;
    b->_segments[0]->FillObject()->transform()->SetLocalScale({2, 2, 2});
    b->Init(true, 0);
    MetaSegment* s = b->CurrentSegment();
    const platform::Vector3 p = s->BubblePos();
    EXPECT_FLOAT_EQ(p.x, 1);
    // The start height 0.5 plus mesh height 3 times fill 0.5 times scale 2 gives 3.5.
    EXPECT_FLOAT_EQ(p.y, 0.5f + 3.0f * 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(p.z, 0);
    // The plain write stores -1 as it is, so the clamp being checked here belongs to the bubble
    // position.
    s->FillObject()->FillAmount(-1);
    EXPECT_FLOAT_EQ(s->BubblePos().y, 0.5f) << "fill clamped to 0..1";
    EXPECT_EQ(s->BubbleRot().y, 30);
    EXPECT_EQ(s->FillObjectPos().y, s->FillObject()->transform()->position().y);
}

TEST_F(CastleBuilding, PulseScalesAboutTheRestScaleAndSettlesBack) {
    MetaObject* b = MakeBuilding("B", {10});
    b->Init(true, 0);
    platform::Transform* t = b->CurrentSegment()->FillObject()->transform();
    b->Animate(true);
    float largest = 0;
    // Samples every frame and keeps the maximum, since the peak of the pulse may fall on any one
    // of them.
    for (int i = 0; i < 30; ++i) {
        host().Step();
        largest = std::max(largest, t->localScale().x);
    }
    EXPECT_NEAR(largest, 1.08f, 0.02f);
    EXPECT_TRUE(platform::Tween::IsTweening(t)) << "endless";
    // Stopping must return the mesh to its rest scale and not freeze it at the size it had at that
    // moment.
    b->Animate(false);
    host().RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
    EXPECT_FALSE(platform::Tween::IsTweening(t));
}

TEST_F(CastleBuilding, SwaysAboutItsStartRotationInGameTime) {
    MetaObject* b = MakeBuilding("B", {10});
    b->transform()->SetLocalEulerAngles({0, 40, 0});
    host().RunSeconds(10);
    // Reads the clock after the run, because the expected angle depends on the exact game time. At
    // t = 10 it would be 40 + sin(1) * 10, about 48.4 degrees.
    const double t = platform::Time::time;
    const float expected = 40 + std::sin(static_cast<float>(t) * 0.1f) * 10;
    EXPECT_NEAR(b->transform()->localEulerAngles().y, expected, 0.05f);
    EXPECT_NEAR(b->transform()->localEulerAngles().x, 0, 1e-3);
}

}  // namespace
