#include "engine/backend/sdl/screenshot.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/sdl/pixels.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "support/pixel_checks.h"
#include "support/recorder.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vec3;

using test::near;
using test::rgb;
using test::Rgb;

// A 1080 x 1920 game screen drawn into 720 x 960: the screen is scaled by one half into x 90-630, with black
// bars on the left and right. The camera shows 10 units from bottom to top: 192 screen pixels a unit, 96 in
// the picture.
class ScreenshotScene : public ::testing::Test {
 protected:
  static constexpr int kWidth = 720, kHeight = 960;

  void SetUp() override {
    engine::installEngine(world);
    auto& camera = world.createObject("Camera").addComponent<engine::Camera>();
    // Pure blue tells the camera's area apart from the black bars, and has no red or green to be
    // mistaken for the sprites or the white letters.
    camera.background = {0, 0, 1, 1};
  }
  void TearDown() override { fs::remove_all(folder); }

  engine::SpriteRenderer& sprite(const std::string& path, Vec3 position) {
    auto& o = world.createObject(path);
    o.setPosition(position);
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.sprite = world.resources().load<engine::Sprite>(path);
    return r;
  }
  // Made on first use, so tests with sprites alone have no canvas. All widgets become children of
  // this one object, and the later of two is drawn over the earlier.
  engine::SceneObject& canvas() {
    if (!canvas_) {
      canvas_ = &world.createObject("Canvas");
      canvas_->addComponent<engine::Canvas>();
    }
    return *canvas_;
  }
  // A widget centred at an offset (reference pixels) from the middle of the screen.
  engine::SceneObject& widget(const std::string& name, engine::Vec2 size, Vec3 offset) {
    auto& o = world.createObject(name, &canvas());
    o.setLocalPosition(offset);
    o.addComponent<engine::Widget>().size = size;
    return o;
  }
  // Goes through the file, so writing and reading PNG are covered as well. The checks are EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value. When the file
  // cannot be read the result is empty, so callers test argb before they index pixels.
  engine::Pixels shoot() {
    const std::string file = (folder / "shot.png").string();
    EXPECT_TRUE(engine::screenshot(world, kWidth, kHeight, file));
    auto pixels = engine::readPng(file);
    EXPECT_TRUE(pixels);
    if (!pixels) return {};
    EXPECT_EQ(pixels->width, kWidth);
    EXPECT_EQ(pixels->height, kHeight);
    return *pixels;
  }

  engine::World world{test::quietOptions("render")};
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folder. The test's name is available here because gtest constructs the fixture while that test
  // is the current one.
  fs::path folder =
      fs::temp_directory_path() / ("mishap-shot-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  engine::SceneObject* canvas_ = nullptr;

 public:
  // Members are initialised before this body runs, so the folder's path is already set. TearDown
  // removes the folder with everything in it.
  ScreenshotScene() { fs::create_directories(folder); }
};

TEST_F(ScreenshotScene, DrawsTheSpriteOnTheBackgroundBetweenBlackBars) {
  sprite("Sprites/square", {2, 3, 0});  // screen (924, 1536): picture (552, 192), 96 pixels across
  const engine::Pixels p = shoot();
  ASSERT_EQ(p.argb.size(), std::size_t{kWidth * kHeight});
  EXPECT_TRUE(near(rgb(p.at(552, 192)), {255, 0, 0}));
  // The sprite reaches 48 pixels from its centre, so 45 is inside and the 52 of the next lines is
  // outside. A scale wrong by a tenth would fail one of them.
  EXPECT_TRUE(near(rgb(p.at(552 - 45, 192 + 45)), {255, 0, 0}));
  EXPECT_TRUE(near(rgb(p.at(552 - 52, 192)), {0, 0, 255}));  // just beside it
  EXPECT_TRUE(near(rgb(p.at(552, 192 + 52)), {0, 0, 255}));
  EXPECT_TRUE(near(rgb(p.at(360, 480)), {0, 0, 255}));
  EXPECT_TRUE(near(rgb(p.at(92, 2)), {0, 0, 255}));
  EXPECT_TRUE(near(rgb(p.at(87, 480)), {0, 0, 0}));  // the bars
  EXPECT_TRUE(near(rgb(p.at(633, 900)), {0, 0, 0}));
  // The top byte of a pixel is its alpha. Even the corner, in the bar where no camera draws, has
  // to be opaque.
  EXPECT_EQ(p.at(0, 0) >> 24, 0xffu);
}

TEST_F(ScreenshotScene, FlipsMirrorAboutThePivotAndRotationTurnsCounterClockwise) {
  // 200 x 100 pixels, red left half, green right half: 192 x 96 in the picture.
  sprite("Sprites/halves", {-1, 0, 0}).flipX = true;    // picture centre (264, 480)
  auto& turned = sprite("Sprites/halves", {1, -3, 0});  // picture centre (456, 768)
  // A quarter turn makes the 192 x 96 sprite 96 wide and 192 tall, so it spans 48 pixels to each
  // side of column 456. The samples at 40 and 56 pixels to the right lie inside and outside that.
  turned.object().setRotation(90);
  const engine::Pixels p = shoot();
  ASSERT_FALSE(p.argb.empty());
  EXPECT_TRUE(near(rgb(p.at(264 - 48, 480)), {0, 255, 0}));
  EXPECT_TRUE(near(rgb(p.at(264 + 48, 480)), {255, 0, 0}));
  EXPECT_TRUE(near(rgb(p.at(456, 768 + 48)), {255, 0, 0}));  // the left half now points down
  EXPECT_TRUE(near(rgb(p.at(456, 768 - 48)), {0, 255, 0}));
  EXPECT_TRUE(near(rgb(p.at(456 + 40, 768 + 48)), {255, 0, 0}));  // 96 wide once turned
  EXPECT_TRUE(near(rgb(p.at(456 + 56, 768 + 48)), {0, 0, 255}));
}

TEST_F(ScreenshotScene, DrawsTheCanvasOverTheWorldWithGroupAlpha) {
  sprite("Sprites/square", {0, -3, 0});  // under the panel: picture (360, 768)
  // An offset of -576 reference pixels is 3 world units of 192, which puts the panel right over
  // the sprite. It is 50 picture pixels wide against the sprite's 96, so 40 pixels right of the
  // centre the red still shows.
  auto& panel = widget("Panel", {100, 100}, {0, -576, 0});
  panel.addComponent<engine::Image>().color = {0, 1, 0, 1};
  auto& faded = widget("Faded", {200, 100}, {0, 384, 0});  // picture (360, 288)
  faded.addComponent<engine::Image>().color = {1, 0, 0, 1};
  // The image itself is opaque, so the fading has to come from the group: half of red over half of
  // the blue background gives about (128, 0, 127).
  faded.addComponent<engine::CanvasGroup>().alpha = 0.5f;
  const engine::Pixels p = shoot();
  ASSERT_FALSE(p.argb.empty());
  EXPECT_TRUE(near(rgb(p.at(360, 768)), {0, 255, 0}));
  EXPECT_TRUE(near(rgb(p.at(360 + 40, 768)), {255, 0, 0}));  // the sprite beside the 50-wide panel
  EXPECT_TRUE(near(rgb(p.at(360, 288)), {128, 0, 127}, 4));
}

TEST_F(ScreenshotScene, DrawsTextCentredInItsWidget) {
  auto& label = widget("Label", {1000, 300}, {0, 0, 0});  // picture x 110-610, y 405-555
  auto& text = label.addComponent<engine::Text>();
  text.text = "MMMM";
  text.fontSize = 160;
  text.color = {1, 1, 1, 1};
  const engine::Pixels p = shoot();
  ASSERT_FALSE(p.argb.empty());
  // The limits start inside out, so the first letter pixel sets all four. If none is found, right
  // stays at -1, below left, and the ASSERT_GE after the loop stops the test before the centre is
  // worked out.
  int left = kWidth, right = -1, top = kHeight, bottom = -1, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgb c = rgb(p.at(x, y));
      // Keeps nearly white pixels. The blue background and the black bars have too little red and
      // green, and so have dark outlines and the faint pixels at the letters' rims.
      if (c.r < 200 || c.g < 200) continue;
      if (x < 110 || x > 610 || y < 405 || y > 555) ++outside;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    }
  EXPECT_EQ(outside, 0);
  ASSERT_GE(right, left);
  EXPECT_GT(right - left, 150);  // four wide capitals of 80 pixels
  EXPECT_NEAR((left + right) / 2.0, 360, 4);
  EXPECT_NEAR((top + bottom) / 2.0, 480, 12);
}

// Letters the game's font lacks (Chinese here) are drawn by the fallback font, not as boxes: two different
// texts of as many such letters would otherwise give the same row of boxes.
TEST_F(ScreenshotScene, LettersTheFontLacksAreDrawnByTheFallbackFont) {
  const char* texts[] = {"已存在数据", "无法保存！"};
  for (int i = 0; i < 2; ++i) {
    auto& text = widget("Label" + std::to_string(i), {1000, 200}, {0, i == 0 ? 300.0f : -300.0f, 0})
                     .addComponent<engine::Text>();  // picture y 280-380 and 580-680
    text.text = texts[i];
    text.fontSize = 120;
    text.color = {1, 1, 1, 1};
  }
  const engine::Pixels p = shoot();
  ASSERT_FALSE(p.argb.empty());
  int differ = 0, lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 110; x < 610; ++x) {
      const bool a = rgb(p.at(x, 280 + y)).g > 128, b = rgb(p.at(x, 580 + y)).g > 128;
      differ += a != b;
      lit += a;
    }
  EXPECT_GT(lit, 2000) << "the letters are drawn";
  EXPECT_GT(differ, lit / 4) << "each letter its own shape, " << differ << " of " << lit << " pixels differ";
}

TEST_F(ScreenshotScene, TextIsOutlinedAndReportedWhereItsLettersLand) {
  struct Row {
    const char* what;
    float outline;  // as set on the text
    Color color;
    float drawn;  // outline in picture pixels
    bool darkEdge;
  };
  // Neither white letters nor a dark or light edge has this colour, so counting edge pixels
  // further down is not upset by the background.
  world.find("Camera")->getComponent<engine::Camera>()->background = {0.56f, 0.83f, 1, 1};  // a pale sky
  for (const Row row : {Row{"automatic", engine::Text::kAutoOutline, {1, 1, 1, 1}, 8, true},
                        Row{"dark letters", engine::Text::kAutoOutline, {0.1f, 0.1f, 0.1f, 1}, 8, false},
                        Row{"set", 4, {1, 1, 1, 1}, 4, true}, Row{"none", 0, {1, 1, 1, 1}, 0, true}}) {
    SCOPED_TRACE(row.what);
    auto& label = widget("Label", {1000, 300}, {0, 0, 0});  // screen x 40-1040, y 810-1110 from the top
    auto& text = label.addComponent<engine::Text>();
    text.text = "MMMM";
    text.fontSize = 160;
    text.color = row.color;
    text.outline = row.outline;
    engine::DrawnFrame drawn;
    // The picture is as large as the game screen here, so the reported boxes can index its pixels
    // directly. The outline keeps its size too: the 4 set on the text is reported as 4. Each round
    // overwrites the same file.
    ASSERT_TRUE(engine::screenshot(world, (folder / "text.png").string(), drawn));
    ASSERT_EQ(drawn.texts.size(), 1u);
    const engine::DrawnText& t = drawn.texts[0];
    EXPECT_EQ(t.path, "Canvas/Label");
    EXPECT_FLOAT_EQ(t.outline, row.drawn);
    EXPECT_FALSE(t.covered);
    // The letters' box: four capitals about 120 wide and tall, centred, the outline round them.
    EXPECT_GT(t.width, 400);
    EXPECT_LT(t.width, 700);
    EXPECT_NEAR(t.x + t.width / 2, 540, 6);
    EXPECT_NEAR(t.y + t.height / 2, 960, 20);
    const Color edge = t.outlineColor;
    // The edge is dark round light letters and light round dark ones. The last row has no outline,
    // yet a dark edge colour is still expected in the report, and the pixel count below shows that
    // it was not drawn.
    EXPECT_EQ(engine::relativeLuminance(edge) < 0.2f, row.darkEdge);
    EXPECT_GE(engine::contrastRatio(row.color, edge), 7);

    // The edge colour shows round the letters only when there is an outline.
    const auto pixels = engine::readPng((folder / "text.png").string());
    ASSERT_TRUE(pixels);
    int edgePixels = 0;
    const auto to8 = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    const Rgb want{to8(edge.r), to8(edge.g), to8(edge.b)};
    for (int y = static_cast<int>(t.y); y < static_cast<int>(t.y + t.height); ++y)
      for (int x = static_cast<int>(t.x); x < static_cast<int>(t.x + t.width); ++x)
        edgePixels += near(rgb(pixels->at(x, y)), want, 8);
    if (row.drawn > 0)
      EXPECT_GT(edgePixels, 2000);
    else
      EXPECT_EQ(edgePixels, 0);
    // Each round adds another label of the same name. One left active would be reported as a
    // second text and fail the size check.
    label.setActive(false);  // out of the next picture
  }
}

TEST_F(ScreenshotScene, ATextUnderALaterImageIsReportedCovered) {
  auto& label = widget("Label", {600, 200}, {0, 0, 0});
  auto& text = label.addComponent<engine::Text>();
  text.text = "Level 1";
  // The image spans 400 to 500 pixels right of the middle, while the label ends at 300, so nothing
  // overlaps although the image comes later.
  widget("Beside", {100, 100}, {450, 0, 0}).addComponent<engine::Image>();  // not over the letters
  engine::DrawnFrame drawn;
  ASSERT_TRUE(engine::screenshot(world, (folder / "a.png").string(), drawn));
  ASSERT_EQ(drawn.texts.size(), 1u);
  EXPECT_FALSE(drawn.texts[0].covered);
  ASSERT_EQ(drawn.pictures.size(), 1u);
  EXPECT_EQ(drawn.pictures[0].path, "Canvas/Beside");
  EXPECT_EQ(drawn.pictures[0].kind, engine::DrawnPicture::Kind::Image);

  // Made last, so it is drawn over the label, and it fills the whole screen. Half transparent is
  // already enough for the text to count as covered.
  widget("Mask", {1080, 1920}, {0, 0, 0}).addComponent<engine::Image>().color = {0, 0, 0, 0.5f};
  // The same DrawnFrame is passed again. One text is expected afterwards, not two, so a call must
  // replace the earlier report instead of adding to it.
  ASSERT_TRUE(engine::screenshot(world, (folder / "b.png").string(), drawn));
  ASSERT_EQ(drawn.texts.size(), 1u);
  EXPECT_TRUE(drawn.texts[0].covered);
}

TEST_F(ScreenshotScene, ReportsAFileItCannotWrite) {
  // The folder "missing" was not created, and the call is expected to fail with a logged warning
  // rather than create it.
  EXPECT_FALSE(engine::screenshot(world, kWidth, kHeight, (folder / "missing" / "shot.png").string()));
  EXPECT_TRUE(world.log().contains(engine::LogLevel::Warning, "screenshot: cannot write"));
}

}  // namespace
