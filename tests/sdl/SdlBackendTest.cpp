/*
 * Exercises the window backend from start-up to shutdown: how it reports a missing display or
 * fonts, how text pictures are cached and measured, and what ends up in screenshots. The windowed
 * tests share a fixture that creates the backend, hands it to an engine and skips when there is no
 * display. Picture tests resize the window, request a screenshot, run two frames and then read the
 * PNG back from a temporary folder. Text tests use their own cache but depend on the graphics
 * context that the fixture's backend made.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
// PNG reading for the pictures the backend writes.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/ModuleRegistration.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/Label.h"
#include "engine/gui/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

// Sets or clears environment variables for one test, and puts them back afterwards.
class ScopedEnvironment {
public:
    // The value is saved before it is removed. Use each name once per object: values are put back
    // in the order they were saved, so a later entry for the same name would win.
    void Unset(const char* name) {
        Remember(name);
        unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    void Remember(const char* name) {
        const char* value = std::getenv(name);
        // The value is copied because unsetenv may invalidate the pointer; nullopt records that
        // the variable was not set at all.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
    // so the width is at byte 16 and the height at byte 20. The zeroed buffer makes a file that
    // cannot be opened read as 0 by 0.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof(header));
    const auto big = [&](int at) {
        // PNG numbers are big-endian: the bytes 0, 0, 2, 28 give 2 * 256 + 28 = 540.
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {big(16), big(20)};
}

TEST(SdlBackendTest, WithoutADisplayItSaysSoAndTheAppCanRunHeadless) {
    ScopedEnvironment environment;
    environment.Unset("DISPLAY");
    environment.Unset("WAYLAND_DISPLAY");
    // A driver forced through this variable could start without any display, so it is cleared as
    // well.
    environment.Unset("SDL_VIDEODRIVER");
    std::string error;
    SdlFailure failure = SdlFailure::None;
    EXPECT_EQ(CreateSdlBackend({}, &error, &failure), nullptr);
    EXPECT_EQ(failure, SdlFailure::NoDisplay);
    EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

TEST(SdlBackendTest, AMissingFontFolderNamesThePackageToInstall) {
    std::string error;
    // The system folders may hold the fonts; only the reported text is checked when they do not.
    if (!TextCache::FindFonts("/nonexistent-fonts", &error)) {
        EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    } else {
        EXPECT_TRUE(error.empty());
    }
}

class WindowedBackendTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can use the
    // engine and backend without null checks.
    void SetUp() override {
        if (!HasDisplay())
            GTEST_SKIP() << "needs a display; tests/window/backend.sh runs it";
        std::string error;
        SdlFailure failure = SdlFailure::None;
        auto backend = CreateSdlBackend({}, &error, &failure);
        ASSERT_NE(backend, nullptr) << error;
        // The plain pointer is taken before ownership moves into the engine, and it is valid only
        // while the engine lives.
        backend_ = backend.get();
        EngineConfig config;
        config.dataDir = folder_.Path();
        config.resourcesDir = ROOFTOPS_TEST_RESOURCES;
        config.persistentPrefs = false;
        engine_ = std::make_unique<Engine>(std::move(backend), config);
    }

    // Members are destroyed in reverse order, so the engine goes before the folder that holds its
    // data.
    testsupport::TempDir folder_;
    SdlBackend* backend_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

TEST_F(WindowedBackendTest, ClosingTheWindowStopsEverySdlPartItStarted) {
    // SDL_WasInit returns those of the asked flags that are running, so equality demands both of
    // them.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS), SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    engine_.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0u)
        << "the events start on their own before the video, and each is stopped";
}

TEST_F(WindowedBackendTest, ATextPictureIsDrawnAgainOnlyWhenWhatItShowsChanges) {
    std::string error;
    const auto fonts = TextCache::FindFonts({}, &error);
    ASSERT_TRUE(fonts) << error;
    TextCache cache;
    ASSERT_TRUE(cache.Open(*fonts, &error)) << error;

    // The label lives on the heap so that it can be destroyed while the cache is still in use.
    auto label = std::make_unique<Trackable>();
    const TextLayout layout;
    std::vector<TextRun> runs{{"Level 3", false, glm::vec4(1.0f), 48.0f}};
    const TextImage first = cache.Get(*label, runs, layout);
    cache.Get(*label, runs, layout);
    cache.Get(*label, runs, layout);
    EXPECT_EQ(cache.RenderCount(), 1);
    EXPECT_NE(first.texture, 0u);
    EXPECT_GT(first.size.x, 0);

    runs[0].text = "Level 3 of 12";
    const TextImage longer = cache.Get(*label, runs, layout);
    EXPECT_EQ(cache.RenderCount(), 2);
    EXPECT_GT(longer.size.x, first.size.x);

    TextLayout narrow = layout;
    // Wrapping at the width of the shorter text forces the longer one onto a second line. Only the
    // layout differs from the previous call, so this also shows that a layout change causes a
    // redraw.
    narrow.wrapWidth = first.size.x;
    const TextImage wrapped = cache.Get(*label, runs, narrow);
    EXPECT_EQ(cache.RenderCount(), 3);
    EXPECT_GT(wrapped.size.y, longer.size.y) << "wrapped onto more lines";

    runs[0].text.clear();
    EXPECT_EQ(cache.Get(*label, runs, layout).texture, 0u) << "empty text has no picture";

    label.reset();
    // The entry count is read after EndFrame, which follows the label's destruction.
    cache.EndFrame();
    EXPECT_EQ(cache.EntryCount(), 0u) << "a destroyed label's picture is dropped";
}

// Lit pixels of a text picture left of column `width`.
int LitPixels(const TextImage& image, int width) {
    // Four bytes per pixel keep each row a multiple of four, so OpenGL's default pack alignment
    // adds no padding. The texture must be exactly the image's size, or the read would not fit the
    // buffer.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.size.x) * image.size.y * 4);
    glBindTexture(GL_TEXTURE_2D, image.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    for (int y = 0; y < image.size.y; ++y) {
        // A pixel is lit when its alpha, the fourth byte, is above zero. The column limit is
        // capped at the image's width, so a larger width counts the whole picture.
        for (int x = 0; x < std::min(width, image.size.x); ++x)
            lit += pixels[(static_cast<std::size_t>(y) * image.size.x + x) * 4 + 3] > 0 ? 1 : 0;
    }
    return lit;
}

TEST_F(WindowedBackendTest, EachWordOfALabelIsMeasuredAndDrawnAtItsOwnSize) {
    std::string error;
    const auto fonts = TextCache::FindFonts({}, &error);
    ASSERT_TRUE(fonts) << error;
    TextCache cache;
    ASSERT_TRUE(cache.Open(*fonts, &error)) << error;
    const TextLayout layout;
    // Separate owners give each text its own cache entry, so all three textures can be compared at
    // the end.
    Trackable smallLabel;
    Trackable largeLabel;
    Trackable mixedLabel;
    const TextRun smallWord{"ab ", false, glm::vec4(1.0f), 20.0f};
    const TextRun largeWord{"cd", false, glm::vec4(1.0f), 80.0f};
    const TextImage small = cache.Get(smallLabel, {smallWord}, layout);
    const TextImage large = cache.Get(largeLabel, {largeWord}, layout);
    // One font serves both sizes: the large word, asked for after the small one, must not
    // change how the small one is measured or drawn.
    const TextImage mixed = cache.Get(mixedLabel, {smallWord, largeWord}, layout);
    ASSERT_NE(small.texture, 0u);
    ASSERT_NE(mixed.texture, 0u);
    // The sizes are 20 and 80, a ratio of four; asking for more than three leaves room for
    // rounding in the font's metrics.
    EXPECT_GT(large.size.y, 3 * small.size.y);
    EXPECT_EQ(mixed.size.y, large.size.y);
    EXPECT_GT(mixed.size.x, large.size.x);
    // What the mixed picture has beyond the large word is the small word with its trailing space,
    // so these left columns should hold the same lit pixels as the small picture alone.
    const int smallWidth = mixed.size.x - large.size.x;
    EXPECT_EQ(LitPixels(mixed, smallWidth), LitPixels(small, smallWidth));
}

TEST_F(WindowedBackendTest, AWindowResizedDownToOnePixelKeepsDrawingAndTakingScreenshots) {
    Scene& scene = engine_->scene();
    scene.CreateObject("Roof")->AddComponent<MeshRenderer>();
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<gui::Canvas>();
    GameObject* title = scene.CreateObject("Title", &canvas->transform());
    title->AddComponent<gui::RectTransform>()->SetSize({800.0f, 200.0f});
    title->AddComponent<gui::Label>()->SetText("ROOFTOPS");
    for (int i = 0; i < 3; ++i)
        engine_->RunFrame();

    // The window shrinks to one pixel and then grows again, so recovery is tested too. The file
    // name holds only the width, so the widths must differ or an older shot could pass for a new
    // one.
    for (const auto& [width, height] :
         {std::pair{1, 1}, std::pair{300, 200}, std::pair{540, 960}}) {
        backend_->ResizeWindow(width, height);
        const auto shot = folder_.Path() / ("shot-" + std::to_string(width) + ".png");
        ASSERT_TRUE(backend_->RequestScreenshot(shot));
        // The file is expected only once two frames have run since the request.
        engine_->RunFrame();
        engine_->RunFrame();
        EXPECT_EQ(engine_->backend().ScreenSize(), glm::vec2(width, height));
        ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
        EXPECT_EQ(PngSize(shot), std::make_pair(width, height));
    }
}

// An RGBA pixel of a PNG written by the backend, counted from the top left.
std::array<std::uint8_t, 4> PixelAt(const std::filesystem::path& file, int x, int y) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so the offset below can
    // count four bytes per pixel.
    std::uint8_t* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    // A file that cannot be read, or a position beyond its edges, gives four zeros.
    std::array<std::uint8_t, 4> pixel{};
    if (pixels != nullptr && x < width && y < height)
        std::copy_n(pixels + (static_cast<std::size_t>(y) * width + x) * 4, 4, pixel.begin());
    stbi_image_free(pixels);
    return pixel;
}

// The sky is the frame's colour clear: what a mesh covered in one frame must be sky again in the
// next once the mesh has gone, the same sky as in a frame that never had the mesh.
TEST_F(WindowedBackendTest, TheSkyFillsWhatTheMeshesLeaveUncovered) {
    InstallWorldServices(*engine_);
    Scene& scene = engine_->scene();
    scene.CreateObject("Camera")->AddComponent<Camera>();
    GameObject* wall = scene.CreateObject("Wall");
    wall->transform().SetPosition({0.0f, 0.0f, 10.0f});
    auto* renderer = wall->AddComponent<MeshRenderer>();
    renderer->GetMaterial().SetColor(Material::kBaseColor, {1.0f, 0.0f, 0.0f, 1.0f});
    backend_->ResizeWindow(120, 200);
    // This uses EXPECT because ASSERT returns without a value, which a lambda that returns a path
    // does not allow.
    const auto shoot = [&](const std::string& name) {
        const auto shot = folder_.Path() / (name + ".png");
        EXPECT_TRUE(backend_->RequestScreenshot(shot));
        engine_->RunFrame();
        engine_->RunFrame();
        return shot;
    };
    wall->SetActive(false);
    const auto skyOnly = shoot("sky");
    wall->SetActive(true);
    wall->transform().SetLocalScale(glm::vec3(40.0f, 40.0f, 1.0f));
    // This shot comes right before the small one, so a corner that was not cleared would still be
    // red there.
    const auto covered = shoot("covered");
    wall->transform().SetLocalScale(glm::vec3(1.0f));
    const auto small = shoot("small");

    const auto red = [](std::array<std::uint8_t, 4> pixel) {
        // The limits are loose so that lighting may change the shade of the wall's red.
        return pixel[0] > 150 && pixel[1] < 90 && pixel[2] < 90;
    };
    const auto corner = PixelAt(skyOnly, 2, 2);
    EXPECT_FALSE(red(corner));
    EXPECT_TRUE(red(PixelAt(covered, 2, 2))) << "the wall covers the corner";
    // The window is 120 by 200, so this is its centre.
    EXPECT_TRUE(red(PixelAt(small, 60, 100))) << "the small wall in the middle";
    EXPECT_EQ(PixelAt(small, 2, 2), corner) << "sky again where the wall was a frame before";
}

}  // namespace
}  // namespace engine
