// Saved paintings: the file names and contents, the reload on the next run, and what missing,
// broken or unwritable files do.
#include "tests/painting/PaintingHarness.h"

#include "painting/PaintingFiles.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/scene/Time.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

namespace PaintingTest {
namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;

const Color kWhite(1, 1, 1, 1);
const Color kRed(1, 0, 0, 1);

// A folder that does not exist gives an empty set, so "nothing was written" holds whether or not
// the folder was made. Being a set, the result does not depend on the order in which the directory
// is listed.
std::set<std::string> FilesIn(const std::string& dir) {
    std::set<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

std::string Text(const std::string& path) { return Engine::Files::ReadText(path).value_or("<missing>"); }

class PaintingFilesTest : public PaintingTest {
protected:
    void SetUp() override {
        PaintingTest::SetUp();
        // The times in image names follow the local zone, so it is fixed to get the same names on
        // every machine. The C library picks the change up through tzset.
        setenv("TZ", "UTC", 1);
        tzset();
        // Each test has a folder named after itself, cleared first in case an earlier run was cut
        // short.
        dir = ::testing::TempDir() + "paintings-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
    }
    void TearDown() override {
        // The base goes first: surfaces that are still alive may save while it tears down, and the
        // removal has to come after the last write.
        PaintingTest::TearDown();
        fs::remove_all(dir);
    }

    // A paintable quad saving into `dir` (not persistent unless asked), set up.
    std::shared_ptr<TintoraPaintable> MakeSurface(const std::string& object = "Cube", const std::string& material = "Mat",
                                                  bool persistent = false, bool keepOld = false) {
        auto quad = MakeQuad(object, {0, 0, 0}, {TexturedMaterial(Solid(8, 8, kWhite), material)});
        auto surface = quad->AddComponent<TintoraPaintable>();
        // These have to be in place before the Step, because set-up reads them: a persistent
        // surface looks for its saved image in savePath right then.
        surface->prependAppDir = false;
        surface->savePath = dir;
        surface->persistent = persistent;
        surface->keepOld = keepOld;
        Step();
        return surface;
    }
    // Draws straight through the processor, without a pen, a camera or a mode round. On the 8 x 8
    // image the mark covers pixel (4, 4) and leaves the corner (0, 0) white, which the tests rely
    // on.
    void Paint(TintoraPaintable& surface) {
        auto* tp = surface.getProcessor(0);
        tp->draw(-1, Position(0.5f, 0.5f, tp->getID()), kRed, 48, false, false, 1, 2, 1, 0, false, false, 0);
    }
    // Destroying the surface is what makes it save, and the Step carries the destruction out. The
    // caller's pointer is still held, but the surface has left the scene.
    void Save(const std::shared_ptr<TintoraPaintable>& surface) {
        Engine::Destroy(surface->GetGameObject());
        Step();
    }
    std::string In(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

TEST_F(PaintingFilesTest, NamesAndContentsOfTheThreeFiles) {
    struct Case {
        const char* uniqueName;
        const char* object;
        const char* material;
        const char* image;
        const char* pointer;
        const char* time;
    };
    // The parts come in a different order: the image has object, material, slot, the two text
    // files have object, slot, material. An empty unique name drops out with its space. A slash
    // becomes "_" while dots stay, so "../M" turns into ".._M" and can't lead out of the folder.
    const Case cases[] = {
        {"A", "Cube", "Mat", "A Cube Mat 0.png", "Latest A Cube 0 Mat.txt", "Latest time A Cube 0 Mat.txt"},
        {"", "Cube", "Mat", "Cube Mat 0.png", "Latest Cube 0 Mat.txt", "Latest time Cube 0 Mat.txt"},
        {"", "a/b", "../M", "a_b .._M 0.png", "Latest a_b 0 .._M.txt", "Latest time a_b 0 .._M.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        fs::remove_all(dir);
        auto surface = MakeSurface(c.object, c.material, true);
        // Set-up has already run without this name, which makes no difference because the folder
        // was empty. Saving reads the name afresh.
        surface->uniqueName = c.uniqueName;
        Paint(*surface);
        const double fadeTime = surface->getLastFadeTime();
        Save(surface);
        EXPECT_EQ(FilesIn(dir), (std::set<std::string>{c.image, c.pointer, c.time}));
        EXPECT_EQ(Text(In(c.pointer)), c.image);
        EXPECT_EQ(Text(In(c.time)), "1700000000");
        EXPECT_EQ(fadeTime, kStartSeconds);
        Engine::Texture2D saved(1, 1);
        // The 1 x 1 size is only a start; loading replaces it with the size of the file, which is
        // why pixel (4, 4) can be read.
        ASSERT_TRUE(saved.LoadImage(*Engine::Files::ReadBytes(In(c.image))));
        EXPECT_EQ(saved.GetPixel(4, 4), kRed);
        EXPECT_EQ(saved.GetPixel(0, 0), kWhite);
    }
}

TEST_F(PaintingFilesTest, KeepOldWritesTimestampedImagesAndThePointerNamesTheNewest) {
    auto first = MakeSurface("Cube", "Mat", true, true);
    Paint(*first);
    // Save runs one Step and the image is written within it, so the name carries the next frame's
    // number, not the current one.
    const auto frame = Engine::Time::FrameCount() + 1;  // the frame that saves
    Save(first);
    const std::string older = "Cube Mat 0 2023-11-14-22-13-20 (" + std::to_string(frame) + ").png";
    EXPECT_TRUE(FilesIn(dir).count(older)) << "files: " << FilesIn(dir).size();

    // 3661 s is 1 h 1 min 1 s, which takes 22-13-20 to 23-14-21, so each part of the time in the
    // name changes.
    SetClock(kStartSeconds + 3661);
    auto second = MakeSurface("Cube", "Mat", true, true);
    Paint(*second);
    const auto laterFrame = Engine::Time::FrameCount() + 1;
    Save(second);
    const std::string newer = "Cube Mat 0 2023-11-14-23-14-21 (" + std::to_string(laterFrame) + ").png";
    // Both images stay, while the pointer and the time file exist once and are overwritten.
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{older, newer, "Latest Cube 0 Mat.txt", "Latest time Cube 0 Mat.txt"}));
    EXPECT_EQ(Text(In("Latest Cube 0 Mat.txt")), newer);
}

TEST_F(PaintingFilesTest, APersistentSurfaceStartsFromItsLatestSavedImage) {
    auto first = MakeSurface("Cube", "Mat", true);
    Paint(*first);
    Save(first);
    // A time other than the one just saved shows that the value comes from the file. The line
    // break at its end must not spoil the number.
    Engine::Files::WriteAtomic(In("Latest time Cube 0 Mat.txt"), std::string("1690000000\n"));

    auto second = MakeSurface("Cube", "Mat", true);
    auto* tp = second->getProcessor(0);
    EXPECT_EQ(PixelOf(tp->getRTCurrent(), 4, 4), kRed) << "the saved paint is back";
    EXPECT_EQ(PixelOf(tp->getRTCurrent(), 0, 0), kWhite);
    EXPECT_EQ(second->getLastFadeTime(), 1690000000.0);
    // Loaded paint goes into the current image only. If it became the original, a fade would have
    // no unpainted image to return to.
    EXPECT_EQ(tp->origToPNG(), Solid(8, 8, kWhite)->EncodeToPNG()) << "the unpainted image is the material's own";

    // Not persistent: the files are not looked at.
    auto plain = MakeSurface("Cube", "Mat", false);
    EXPECT_EQ(PixelOf(plain->getProcessor(0)->getRTCurrent(), 4, 4), kWhite);
    EXPECT_EQ(plain->getLastFadeTime(), kStartSeconds);
}

TEST_F(PaintingFilesTest, BadSavedFilesStartTheSlotFromItsOwnTextureWithAWarning) {
    struct Case {
        const char* name;
        std::string pointer;
        std::string time;
        bool writeImage;
        std::string image;  // bytes of the file the pointer names
        std::string warned; // the file the warning names
    };
    // An empty image text leaves the good file from the first save in place, so in the third row
    // the time alone is bad, and still the image is not used. In the last row the warning names
    // the pointer file, because its content is refused before an image is opened.
    const Case cases[] = {
        {"a missing image", "Gone.png", "1690000000", false, "", "Gone.png"},
        {"an image that is no PNG", "Broken.png", "1690000000", true, "not a png", "Broken.png"},
        {"a time that is no number", "Cube Mat 0.png", "soon", true, "", "Latest time Cube 0 Mat.txt"},
        {"a pointer out of the folder", "../Cube Mat 0.png", "1690000000", false, "", "Latest Cube 0 Mat.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        auto saved = MakeSurface("Cube", "Mat", true);
        Paint(*saved);
        Save(saved);  // a good image "Cube Mat 0.png"
        Engine::Files::WriteAtomic(In("Latest Cube 0 Mat.txt"), c.pointer);
        Engine::Files::WriteAtomic(In("Latest time Cube 0 Mat.txt"), c.time);
        if (c.writeImage && !c.image.empty()) Engine::Files::WriteAtomic(In(c.pointer), c.image);
        // Opened after the good save, so only the messages of the reload are counted.
        LogCapture logs;
        auto surface = MakeSurface("Cube", "Mat", true);
        auto warnings = logs.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(In(c.warned)), std::string::npos) << warnings[0];
        // White and not red: the slot takes image and time together or not at all.
        EXPECT_EQ(PixelOf(surface->getProcessor(0)->getRTCurrent(), 4, 4), kWhite);
        EXPECT_EQ(surface->getLastFadeTime(), kStartSeconds) << "the time of a slot that did not load is not used";
        // The surface has to be gone before the next row empties the folder and writes its own
        // files there.
        Engine::Destroy(surface->GetGameObject());
        Step();
    }
}

TEST_F(PaintingFilesTest, NothingIsWrittenForAnUnchangedImageOrWithoutASavePath) {
    auto untouched = MakeSurface();
    Save(untouched);
    auto fadedBack = MakeSurface();
    Paint(*fadedBack);
    // A full fade takes all the paint away again. The image then equals the original, so there is
    // nothing to save although the slot was painted.
    fadedBack->getProcessor(0)->fade(1.0f);
    Save(fadedBack);
    EXPECT_TRUE(FilesIn(dir).empty());

    auto nowhere = MakeSurface();
    // Changed after set-up, which is early enough, because the path is read again when the surface
    // saves.
    nowhere->savePath = "";
    Paint(*nowhere);
    const size_t registered = TintoraPaintable::registeredCount();
    Save(nowhere);
    EXPECT_TRUE(FilesIn(dir).empty());
    EXPECT_EQ(TintoraPaintable::registeredCount(), registered - 1) << "it left the registry all the same";
}

TEST_F(PaintingFilesTest, QuittingSavesOnceAndTheDestructionThatFollowsWritesNothingMore) {
    // With keepOld the image name carries time and frame, so a second save in another frame would
    // show up as a second file and not overwrite the first unseen.
    auto surface = MakeSurface("Cube", "Mat", true, true);
    Paint(*surface);
    runtime->Shutdown();
    size_t images = 0;
    // The length test comes first because size() - 4 is unsigned and would wrap round for a
    // shorter name, making substr throw.
    for (const auto& name : FilesIn(dir)) images += name.size() > 4 && name.substr(name.size() - 4) == ".png";
    EXPECT_EQ(images, 1u);
    // One image, its pointer and its time file.
    EXPECT_EQ(FilesIn(dir).size(), 3u);
}

TEST_F(PaintingFilesTest, FailedWritesAreLoggedAndLoseNothingOnDisk) {
    // A folder that cannot be made: a file stands where it would be.
    Engine::Files::CreateDirectories(dir);
    Engine::Files::WriteAtomic(In("blocker"), std::string("x"));
    {
        // The inner scope ends this capture before the second half, so the two error counts stay
        // separate.
        LogCapture logs;
        auto surface = MakeSurface();
        surface->savePath = In("blocker/paintings");
        Paint(*surface);
        Save(surface);
        // One error for the whole save, not one for each of the three files.
        EXPECT_EQ(logs.Texts(LogLevel::Error).size(), 1u);
        EXPECT_EQ(Text(In("blocker")), "x");
    }
    // An image that cannot be written: the old pointer still names the old image.
    auto first = MakeSurface("Cube", "Mat", true, true);
    Paint(*first);
    Save(first);
    const std::string pointer = Text(In("Latest Cube 0 Mat.txt"));
    ASSERT_TRUE(Engine::Files::Exists(In(pointer)));
    Engine::Files::CreateDirectories(In("Cube Mat 0.png"));  // a folder where the new image would go
    LogCapture logs;
    auto second = MakeSurface("Cube", "Mat", true, false);
    // The fade changes the reloaded image, so there is something to write and the save is really
    // tried.
    second->getProcessor(0)->fade(0.5f);
    Save(second);
    EXPECT_EQ(logs.Texts(LogLevel::Error).size(), 1u);
    // The pointer may be replaced only once the new image is on disk. In the other order a failed
    // write would leave it naming an image that can't be read, and the older painting would be
    // lost to the next run.
    EXPECT_EQ(Text(In("Latest Cube 0 Mat.txt")), pointer);
    EXPECT_TRUE(Engine::Files::Exists(In(pointer)));
}

TEST_F(PaintingFilesTest, TheSavePathIsInTheDataFolderUnlessToldOtherwise) {
    // The data folder is placed inside the test's own folder, so TearDown removes what is saved
    // there too.
    Engine::DataFolders::SetDataDir(dir + "/data");
    auto surface = MakeSurface();
    // Set after set-up and still followed, since the folder is worked out from the surface's
    // fields at the time of the save.
    surface->prependAppDir = true;
    surface->savePath = "Paintings";
    EXPECT_EQ(PaintingFiles::folder(*surface), Engine::DataFolders::PersistentDataPath() + "/Paintings");
    Paint(*surface);
    Save(surface);
    EXPECT_TRUE(FilesIn(Engine::DataFolders::PersistentDataPath() + "/Paintings").count("Cube Mat 0.png"));
}

}  // namespace
}  // namespace PaintingTest
