// Builders for meta castle tests: buildings made of segments with real meshes and materials,
// and a castle screen wired to its widgets, all under one fresh host per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/meta/meta_holder.hpp"
#include "game/meta/meta_object.hpp"
#include "game/meta/meta_system.hpp"
#include "platform/application.hpp"
#include "platform/host.hpp"
#include "platform/rendering.hpp"
#include "platform/resources.hpp"

namespace castle_testing {

inline platform::MeshRef SegmentMesh() {
    static const platform::MeshRef mesh =
        std::make_shared<const platform::Mesh>(platform::Mesh{"Segment", {{0, 1, 0}, {1, 1.5f, 1}}});  // 3 high
    return mesh;
}

inline FillObject* MakeFillMesh(const char* name, platform::Transform* parent) {
    auto* go = platform::GameObject::Create(name, parent);
    go->AddComponent<platform::MeshFilter>(SegmentMesh());
    go->AddComponent<platform::MeshRenderer>()->sharedMaterial = std::make_shared<platform::Material>("Fill");
    return go->AddComponent<FillObject>();
}

// A building with one segment per entry of `required` (diamonds per segment).
inline MetaObject* MakeBuilding(const std::string& name, std::vector<int> required, platform::Transform* parent = nullptr) {
    auto* go = platform::GameObject::Create(name, parent);
    auto* b = go->AddComponent<MetaObject>();
    b->_metaObjectName = name;
    for (std::size_t k = 0; k < required.size(); ++k) {
        auto* sg = platform::GameObject::Create("Segment " + std::to_string(k), go->transform());
        sg->transform()->SetLocalPosition({0, 3.0f * static_cast<float>(k), 0});
        auto* seg = sg->AddComponent<MetaSegment>();
        seg->_requiredCoins = required[k];
        seg->_segmentFill = MakeFillMesh("Ghost", sg->transform());
        seg->_fillObject = MakeFillMesh("Progress", sg->transform());
        seg->_offsetPos = {1, 0.5f, 0};
        seg->_offsetRot = {0, 30, 0};
        seg->_scaleX = k % 2 ? -1.0f : 1.0f;
        b->_segments.push_back(seg);
    }
    return b;
}

inline int Diamonds(MetaObject* b, int n) {
    int fullAt = 0;
    for (int i = 1; i <= n; ++i)
        if (b->FillMeta() && !fullAt) fullAt = i;
    return fullAt;
}

// A fresh installation per test: a new data folder, owned here so that a restart keeps it, and
// no record read yet.
class CastleTest : public ::testing::Test {
protected:
    CastleTest() {
        MetaData::ForgetInstance();
        std::string pattern = (std::filesystem::temp_directory_path() / "critter-meta-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        host_ = MakeHost();
    }
    ~CastleTest() override {
        host_.reset();
        MetaData::ForgetInstance();
        platform::Application::isEditor = false;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    platform::Host& host() { return *host_; }
    // A new process on the same device: objects gone, the record read again from the file.
    void Restart() {
        host_.reset();
        MetaData::ForgetInstance();
        host_ = MakeHost();
    }
    static std::shared_ptr<MetaData> Record() { return MetaData::Instance(); }

private:
    std::unique_ptr<platform::Host> MakeHost() {
        platform::Host::Options o;
        o.dataDir = dir_;
        return std::make_unique<platform::Host>(o);
    }
    std::string dir_;
    std::unique_ptr<platform::Host> host_;
};

}  // namespace castle_testing
