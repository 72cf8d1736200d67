// The map library draws into the inner window of a frame, as the video
// panel hosts it.
#include <gtest/gtest.h>

#include "app/ui/qt_native_window.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/wnd_frame.h"
#include "platform/map/map_api.h"
#include "platform/map/map_widget.h"

namespace {

TEST(FrameMapTest, MapFillsTheInnerWindowAndFollowsIt) {
  ASSERT_EQ(MAP_Initialize(), MAP_OK);
  CWndFrame frame;
  frame.resize(200, 100);
  frame.show();
  int handle = 0;
  ASSERT_EQ(MAP_InitMap(0, frame.GetInnerWindow(), 16, u"138.5", u"-34.9", 0, u"default", &handle),
            MAP_OK);
  const auto* map = frame.GetInnerWindow()->findChild<CMapWidget*>();
  ASSERT_NE(map, nullptr);
  // The frame takes 2 pixels on each side, so 200 x 100 leaves 196 x 96. The origin is 0, 0
  // because the map is a child of the inner window.
  EXPECT_EQ(map->geometry(), QRect(0, 0, 196, 96));

  frame.resize(300, 150);
  // The map is told to take the inner window's new size: 300 - 4 by 150 - 4.
  EXPECT_EQ(MAP_MoveWnd(handle), MAP_OK);
  EXPECT_EQ(map->geometry(), QRect(0, 0, 296, 146));
  // This is the outermost corner pixel, which the map must not cover.
  EXPECT_EQ(PixelAt(GrabImage(&frame), 299, 149), 0xF2F2F2u) << "the frame's border";
  EXPECT_EQ(MAP_FreeMap(handle), MAP_OK);
  MAP_UnInitialize();
}

}  // namespace
