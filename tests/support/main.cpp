// The test runner. Before each test every registered static is put back, as a new host would,
// so a test that makes no host (a content reader, a data sheet) still starts as a fresh process
// would, whatever ran before it.
#include <gtest/gtest.h>

#include "platform/statics.hpp"

namespace {

class FreshProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::Statics::ResetForNewHost(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return RUN_ALL_TESTS();
}
