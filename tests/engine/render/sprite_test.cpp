/*
 * Checks how the pixel size of a sprite is found in SVG text or a PNG header and how it becomes
 * world units. Sizes are checked both through resource loading and by calling the two readers
 * directly on bytes, which lets odd or broken input be written inline. Refused input must raise a
 * DataError carrying the name it was asked for under.
 */
#include "engine/render/sprite.h"

#include <string>

#include <gtest/gtest.h>

#include "anim/media_world.h"
#include "engine/io/data_error.h"

namespace {

using engine::Sprite;
using engine::Vec2;

TEST(SpriteTest, LoadsPixelSizesOfSvgAndPng) {
  test::MediaRunner runner;
  struct Row {
    const char* path;
    Vec2 size;
  };
  for (const Row& row : {Row{"anim/Sprites/box", {200, 100}}, Row{"anim/Sprites/badge", {64, 32}},
                         Row{"anim/Sprites/dot", {3, 5}}}) {
    SCOPED_TRACE(row.path);
    const auto sprite = runner.world().resources().load<Sprite>(row.path);
    EXPECT_EQ(sprite->path, row.path);
    EXPECT_EQ(sprite->size, row.size);
    EXPECT_EQ(sprite->pixelsPerUnit, 100);
    EXPECT_EQ(sprite->pivot, (Vec2{0.5f, 0.5f}));
  }
  const auto box = runner.world().resources().load<Sprite>("anim/Sprites/box");
  // 200 x 100 pixels at 100 a unit make 2 x 1 units; the centred pivot puts the lower left corner
  // at (-1, -0.5).
  EXPECT_EQ(box->worldSize(), (Vec2{2, 1}));
  EXPECT_EQ(box->localMin(), (Vec2{-1, -0.5f}));
}

TEST(SpriteTest, ReadsSvgSizeFromAttributesAndViewBox) {
  struct Row {
    const char* text;
    Vec2 size;
  };
  // Units convert at 96 pixels an inch, so 1in and 72pt are both 96. Percentages fall back to the
  // viewBox, and a missing side follows its proportions: width 60 with 30 by 10 gives height 20.
  // The quoted > in the DOCTYPE must not end it.
  const Row rows[] = {
      {"<svg width='10px' height=\"20\">", {10, 20}},
      {"\xEF\xBB\xBF<svg:svg width = '1in' height='72pt'/>", {96, 96}},
      {"<svg width='100%' height='100%' viewBox='0,0,30,40'>", {30, 40}},
      {"<svg width='60' viewBox='5 5 30 10'>", {60, 20}},
      {"<svg height='60' viewBox=' 0 0  30 10 '>", {180, 60}},
      {"<!DOCTYPE svg [ <!ENTITY a '>'> ]><svg\nviewBox='0 0 8 9'\n>", {8, 9}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(engine::readSvgSize(row.text, "s"), row.size);
  }
}

TEST(SpriteTest, RefusesFilesItCannotSize) {
  // The length is passed because the header contains zero bytes, at which a plain C string would
  // stop.
  const std::string ihdr("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  struct Row {
    bool png;
    std::string bytes;
    const char* message;
  };
  const Row rows[] = {
      {false, "", "no <svg> element"},
      {false, "<html><svg width='1' height='1'>", "the first element is <html>"},
      {false, "<svg width='1' height='1'", "not closed"},
      {false, "<svg width=1 height=1>", "no quoted value"},
      {false, "<svg>", "gives no size"},
      {false, "<svg width='3em' height='1'>", "gives no size"},
      {false, "<svg viewBox='0 0 0 10'>", "viewBox \"0 0 0 10\""},
      {false, "<!-- <svg width='1' height='1'>", "comment is not closed"},
      {true, "GIF89a", "no PNG signature"},
      {true, ihdr.substr(0, 8), "IHDR"},
      {true, ihdr + std::string(8, '\0'), "0 x 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    try {
      row.png ? engine::readPngSize(row.bytes, "Sprites/x") : engine::readSvgSize(row.bytes, "Sprites/x");
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.file(), "Sprites/x");
      EXPECT_NE(e.message().find(row.message), std::string::npos) << e.what();
    }
  }
  // PNG stores sizes with the high byte first: 0 0 1 0 is 256, and 0 0 0 2 is 2.
  EXPECT_EQ(engine::readPngSize(ihdr + std::string("\0\0\1\0\0\0\0\2", 8), "p"), (Vec2{256, 2}));

  test::MediaRunner runner;
  for (const char* path : {"anim/Sprites/notes", "anim/Sprites/truncated"}) {
    SCOPED_TRACE(path);
    try {
      runner.world().resources().load<Sprite>(path);
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.file(), path);
    }
  }
}

}  // namespace
