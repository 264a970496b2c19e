#pragma once
// The state of one optics scene as the player window and the web control
// hold it: the drawing, the page settings, the object list (drawing order),
// the selection, undo snapshots, the tracer's lists and the document header.
// Lists are vectors: the scene owns its objects, the selection points to them.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "optics/geometry/geometry.h"
#include "optics/scene/draw_object_unit.h"
#include "platform/gfx/bitmap.h"

namespace optics {

struct TNewPage {
  float PageSpare1 = 1.0f;
  uint8_t Saved = 1;
  uint8_t HighQuality = 0;
  int32_t RayWidth = 2;
  gfx::Color BackgroundColor = 0;
  uint8_t DrawNormals = 1;
  uint8_t DrawExtensionLines = 1;
  uint8_t ShowAxes = 0;
  int32_t PageSpare2 = 255;
  gfx::Color NormalColor = 0xCACACA;
  gfx::Color ExtensionColor = 0x0000FF;
  std::array<uint8_t, 80> PageSpareBlock{};
};

// Copies the page's high-quality option into the process-wide switch.
void SyncHighQualityFlag(const TNewPage& page);

constexpr size_t kDocumentHeaderSize = 120;
using ObjectList = std::vector<ObjectPtr>;

class BoxPictureShare;

// The tool the drawing's mouse events go to: the default one (select and
// drag), or the creation tool while PendingNode holds an object to be drawn.
enum class MouseTool { Default, Creation };

class OpticsScene {
 public:
  // The drawing has the given size (the screen's, in the player).
  OpticsScene(int width, int height);
  ~OpticsScene();
  OpticsScene(const OpticsScene&) = delete;
  OpticsScene& operator=(const OpticsScene&) = delete;

  gfx::Bitmap drawing;
  gfx::Canvas& DrawingCanvas() { return drawing.Canvas(); }

  std::unique_ptr<TNewPage> Page;
  ObjectList Objects;                  // ObjectList
  std::vector<DrawObjectUnit*> SelectionList;
  ObjectPtr PendingNode;
  std::deque<ObjectList> UndoList;     // oldest first
  static constexpr size_t kUndoObjects = 30000;
  int UndoCursor = -1;                 // index of the newest snapshot
  int UndoLimit = 30;
  bool Running = false;
  std::vector<DrawObjectLineDataStruct> SurfaceList;
  std::vector<DrawBaseRayDataStruct> RayList;
  std::array<uint8_t, kDocumentHeaderSize> DocumentHeader{};
  AxisOrigin axes;
  // Where the document reader takes pictures decoded for other scenes from
  // the same stored bytes (the controls of one web page); none: each is
  // decoded for this scene alone.
  BoxPictureShare* SharedPictures = nullptr;

  // Mouse-tool state.
  MouseTool BoundTool = MouseTool::Default;
  bool MouseDown = false;
  int DragMode = 0;
  BaseDataStruct PressPoint, BandCorner;
  // The pending object has drawn its rubber figure since the press.
  bool CreationDragged = false;

  // Empties everything and makes a new page (does not repaint).
  void ResetScene();
  void FreeScene();
  void PushUndoSnapshot();
  static ObjectList CloneObjectList(const ObjectList& list);
  int CountObjects() const { return static_cast<int>(Objects.size()); }
  // First object from index start on whose class name is exactly name; -1.
  int FindObjectByClassName(const std::string& name, int start = 0) const;
  int HitTestObject(int index, int x, int y);
  bool SelectByRect(float x1, float y1, float x2, float y2);
  void ClearSelection();
  void MoveSelection(int mode, int x, int y);
  void FillBackground();
  void DrawAllObjects();
  void RedrawScene();
  // Adds an object at the tail, on this scene's canvas and axis origin.
  DrawObjectUnit& Append(ObjectPtr object);
  // Makes an object of this scene (its canvas and axes set).
  void Adopt(DrawObjectUnit& object);
};

}  // namespace optics
