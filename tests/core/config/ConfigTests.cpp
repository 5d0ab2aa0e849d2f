/*
 * Checks resource loading and configuration lookup against files written to a temporary folder.
 * The fixture points the content path there and steps a Runtime by hand, because load tasks
 * advance only as frames run. A test writes its files, starts a load or ConfigManager::Initialize,
 * and waits for it before reading results. The content path, resource cache and loader limits are
 * shared by the whole process, so the fixture sets or restores them around each test.
 */
#include "core/config/ConfigManager.h"
#include "platform/io/DataFolders.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Core::Config;
using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The registered field names match the JSON keys. A field keeps its default here when the
// configuration does not set it.
struct Economy {
    int startGold = 0;
    std::vector<int> shopPrices;
};

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test runs in parallel, and the counter separates tests within
        // one process: the first test of process 4711 gets grinder-config-4711-1.
        root = fs::temp_directory_path() / ("grinder-config-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root / "Resources/Configs");
        DataFolders::SetContentPath(root.string());
        // Tests reuse paths such as Configs/a under different roots, so an asset cached by an
        // earlier test must not answer for this one.
        Resources::ClearCache();
        RegisterConfigTypes();
        TypeRegistry::Instance().RegisterModule("ConfigTests", [](TypeRegistry& r) {
            r.Register<Economy>("ConfigTests.Economy")
                .Field("startGold", &Economy::startGold)
                .Field("shopPrices", &Economy::shopPrices);
        });
        runtime = std::make_unique<Runtime>();
        // Kept so that a test can remove the system that polls requests.
        pollingSystem = Resources::Install(*runtime);
        ResourceLoader::StepMilliseconds = 0;  // each step still lasts at least one frame
        Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        Log::SetStderrEnabled(true);
        ResourceLoader::StepMilliseconds = 10;
        ResourceLoader::MaxIterations = 10000;
        runtime.reset();
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load starts. The target folder must already exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / "Resources" / rel) << text; }
    template <typename T>
    T Await(Task<T>& task, int maxFrames = 100) {
        for (int i = 0; i < maxFrames && !task.Done(); ++i) runtime->Step();
        EXPECT_TRUE(task.Done());
        return task.Result();
    }
    // The 20000-frame cap turns a task that never ends into a wrong count instead of a hung test.
    int FramesUntilDone(Task<std::shared_ptr<TextAsset>>& task) {
        int frames = 0;
        while (!task.Done() && frames < 20000) {
            runtime->Step();
            ++frames;
        }
        return frames;
    }

    fs::path root;
    std::unique_ptr<Runtime> runtime;
    int pollingSystem = 0;
    static inline int counter = 0;
};

}  // namespace

TEST_F(ConfigTest, LoadWaitsAtLeastOneStepAndWarnsOnceForAMissingPath) {
    Write("Configs/a.txt", "alpha");
    auto present = ResourceLoader::Load<TextAsset>("Configs/a");
    // Even a file that exists is not delivered within the call itself.
    EXPECT_FALSE(present.Done());
    auto asset = Await(present);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text, "alpha");

    LogCapture logs;
    auto missing = ResourceLoader::Load<TextAsset>("Configs/none");
    EXPECT_EQ(Await(missing), nullptr);
    EXPECT_EQ(logs.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Asset of type Engine.TextAsset  cant load by path Configs/none!"}));
}

TEST_F(ConfigTest, LoadOfAnotherTypeFailsWithACastError) {
    Write("Configs/a.txt", "alpha");
    auto wrong = ResourceLoader::Load<DefaultConfig>("Configs/a");
    // Stepped by hand because Await reads the result, which would throw outside the EXPECT_THROW
    // below.
    for (int i = 0; i < 10 && !wrong.Done(); ++i) runtime->Step();
    ASSERT_TRUE(wrong.Done());
    EXPECT_THROW(wrong.Result(), InvalidCastError);
}

TEST_F(ConfigTest, ARequestThatNeverFinishesIsGivenUpAfterTheBound) {
    ResourceLoader::MaxIterations = 50;
    Write("Configs/a.txt", "alpha");
    LogCapture logs;
    // Nothing polls the requests: the request never reports done.
    runtime->RemoveSystem(pollingSystem);
    auto task = ResourceLoader::Load<TextAsset>("Configs/a");
    int frames = FramesUntilDone(task);
    EXPECT_EQ(frames, 51);  // MaxIterations + 1 steps of one frame each
    // The file does exist, so the null comes from giving up and not from a missing path.
    EXPECT_EQ(task.Result(), nullptr);
    EXPECT_EQ(logs.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(ConfigTest, ConfigurationsAreFoundByNameAndReadIntoTheAskedType) {
    Write("Configs/economy.json", R"({"startGold": 100, "shopPrices": [50, 120]})");
    Write("Configs/economy2.txt", R"({"startGold": 999})");
    Write("Configs/empty.txt", "");
    // economy2 is left out of this list, so its 999 must not turn up in the lookup.
    Write("DefaultConfig.json", R"({"kind": "asset", "type": "Core.Config.DefaultConfig", "fields": {"configs": [
        {"asset": "Configs/economy"}, {"asset": "Configs/empty"}]}})");
    ConfigManager manager("DefaultConfig");
    EXPECT_THROW(manager.TryGetConfig<Economy>("economy"), MissingObjectError);  // before Initialize
    auto init = manager.Initialize();
    Await(init);
    auto economy = manager.TryGetConfig<Economy>("economy");
    ASSERT_TRUE(economy.has_value());
    EXPECT_EQ(economy->startGold, 100);
    EXPECT_EQ(economy->shopPrices, (std::vector<int>{50, 120}));
    // A listed but empty file gives no value, whereas an unknown name throws.
    EXPECT_FALSE(manager.TryGetConfig<Economy>("empty").has_value());
    EXPECT_THROW(manager.TryGetConfig<Economy>("Economy"), KeyNotFoundError);  // names are case-sensitive
}

TEST_F(ConfigTest, TheFirstOfTwoSameNamedConfigurationsWins) {
    fs::create_directories(root / "Resources/Other");
    Write("Configs/shop.txt", R"({"startGold": 1})");
    Write("Other/shop.txt", R"({"startGold": 2})");
    Write("DefaultConfig.json", R"({"kind": "asset", "type": "Core.Config.DefaultConfig", "fields": {"configs": [
        {"asset": "Configs/shop"}, {"asset": "Other/shop"}]}})");
    ConfigManager manager("DefaultConfig");
    auto init = manager.Initialize();
    Await(init);
    // Both files share the name "shop" despite their different folders; the one listed first
    // supplies the 1.
    EXPECT_EQ(manager.TryGetConfig<Economy>("shop")->startGold, 1);
}

TEST_F(ConfigTest, TheShippedSampleConfigurationReads) {
    // Replaces the temporary root from SetUp with the shipped content; the cache is cleared again
    // so nothing comes from the old root.
    DataFolders::SetContentPath(GRINDER_CONTENT_DIR);
    Resources::ClearCache();
    ConfigManager manager("DefaultConfig");
    auto init = manager.Initialize();
    Await(init);
    EXPECT_EQ(manager.TryGetConfig<Manifest>("Manifest")->configs.at(0).name, "Economy");
    JsonReaderSettings lenient;
    // Economy here declares just two members, so any others in the shipped file have to be
    // skipped.
    lenient.errorOnUnknownMember = false;
    EXPECT_EQ(manager.TryGetConfig<Economy>("Economy", lenient)->startGold, 100);
}
