// One scene update and draw of a tree of 20,001 nodes on the null graphics
// device: 100 branches of 199 moving leaves under one root, the leaves of a
// branch sharing one of four textures.
#include "core/Config.h"
#include "core/Core.h"
#include "platform/NullGraphicsDevice.h"
#include "scene/EngineApplication.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {
const int kBranches = 100;
const int kLeaves = 199;
const int kNodes = 1 + kBranches * (1 + kLeaves);

IntrusivePtr<SceneNode> MakeQuadNode(float x, float y, float size)
{
    IntrusivePtr<SceneNode> node = new SceneNode();
    node->SetPositionXYZ(x, y, 0.0f);
    node->SetQuad(QuadGeometry(size, size, -1.0f, -1.0f));
    return node;
}

IntrusivePtr<SceneNode> BuildTree()
{
    IntrusivePtr<TextureKey> textures[4];
    for (IntrusivePtr<TextureKey>& texture : textures) {
        texture = new TextureKey(new DynamicTexture(16, 16));
    }
    IntrusivePtr<SceneNode> root = MakeQuadNode(0.0f, 0.0f, 4.0f);
    for (int b = 0; b < kBranches; ++b) {
        IntrusivePtr<SceneNode> branch = MakeQuadNode(float(b % 10 * 80 - 360), float(b / 10 * 60 - 270), 8.0f);
        branch->SetRotation(float(b) * 0.1f, true);
        for (int l = 0; l < kLeaves; ++l) {
            IntrusivePtr<SceneNode> leaf = MakeQuadNode(float(l % 20 - 10), float(l / 20 - 5), 2.0f);
            leaf->SetTexture(textures[b % 4]);
            leaf->SetVelocity(Vector3(float(l % 7 - 3), float(l % 5 - 2), 0.0f));
            branch->AddChild(leaf);
        }
        root->AddChild(branch);
    }
    return root;
}

void SceneUpdateAndDraw(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "talvik_scene_bench";
    std::filesystem::create_directories(folder);
    // The settings are saved at exit into a folder that is gone by then.
    Config::SetStoragePath(folder.string() + "/");
    Core* core = Core::Instance();
    core->SetStoragePath(folder.string() + "/");
    GraphicsDevice::Install(std::make_unique<NullGraphicsDevice>());
    {
        EngineApplication application;
        core->SetCrashHandler(-1);
        application.AddNode(BuildTree(), true, true);
        for (auto _ : state) {
            core->GetSystemTimer()->Update();
            application.UpdateScene();
            application.BeginScene();
            application.DrawScene();
            application.EndScene();
        }
        // Reported as items per second; a thousandth of it is nodes per millisecond.
        state.SetItemsProcessed(state.iterations() * kNodes);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(SceneUpdateAndDraw)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
