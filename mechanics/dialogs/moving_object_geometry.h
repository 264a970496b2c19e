#pragma once
// The moving-object dialog's arithmetic without its window: the polar entry
// of velocity and force, the radius check, the slider's seat and the pixel
// position written on OK, the shaded-ball preview, the pace of a GIF preview,
// pictures read by their content, and the scene picture each object is
// drawn with (shaded ball, picture or wood texture cut to its shape).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mechanics/dialogs/picture_file.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace mech {

// ---- polar and cartesian entry ---------------------------------------------

struct PolarValue {
  double magnitude = 0;
  double degrees = 0;  // in [0, 360)
};
PolarValue ToPolar(double x, double y);
// The components of a magnitude at an angle in degrees; exactly 0 on the axes
// (0, ±90, ±180, 270, -270, 360 degrees).
void FromPolar(double magnitude, double degrees, double& x, double& y);

// ---- the radius edit ---------------------------------------------------------

enum class RadiusCheck { Accepted, NotANumber, TooLarge, Negative };
struct RadiusResult {
  RadiusCheck check = RadiusCheck::Accepted;
  double radius = 0;  // the parsed value (0 for an empty text)
};
// The radius text at `scale` metres per pixel: empty is 0; more than 100
// pixels is too large; a value that is not a finite number is not a number.
RadiusResult CheckRadius(std::string_view text, double scale);
// "在当前坐标设置中,运动对象的半径必需小于" 100 s "米", through the translation.
std::string RadiusLimitMessage(double scale);

// ---- geometry written on OK --------------------------------------------------

// origin + v / s + 0.5 truncated toward zero (y upwards); 65535 when that is
// not a finite number within the integer range.
int PixelPositionX(const ExperimentSettings& s, double x0);
int PixelPositionY(const ExperimentSettings& s, double y0);
// radius / s + 0.5 truncated, at least 3 (3 when not a finite number).
int PixelRadius(double radius, double scale);
// Slider i on its carrier: the offset from a plate, or the seat on a slope's
// inclined face (y0 replaced) and the offset from it. Nothing for an object
// that is not a slider or a carrier index outside the table.
void SeatSliderOnCarrier(Model& model, int i);

// ---- previews ----------------------------------------------------------------

// The shaded ball of `radius` metres in colour (r, g, b) drawn in the middle
// of `image` over the background colour, as the dialog's ball preview.
void DrawBallPreview(gfx::Bitmap& image, double radius, double scale, int r, int g, int b, gfx::Color background);

// The GIF preview's timer interval in ms from the first frame's delay (in
// hundredths of a second) and the speed bar 1..20: d x 10 / (p x 0.1). A
// delay of 0 or 1 plays at 10 hundredths, as browsers do, and the interval is
// never below 10 ms.
int GifPreviewInterval(int first_delay, int speed);

// A picture chosen for an object, decoded by its content (never by the last
// letter of its name).
struct ChosenPicture {
  gfx::PictureType type = gfx::PictureType::Unknown;
  gfx::Bitmap bitmap;                    // the picture, or a GIF's first frame
  std::unique_ptr<gfx::GifImage> gif;    // a GIF's frames
  std::string error;                     // why nothing was decoded
};
// A picture file of a kind taken (ReadChosenPictureFile), decoded; an error
// text and no picture when it does not decode. The decoders refuse what a
// decode may not hold; the caller says why first (DecodeRefusal).
ChosenPicture DecodeObjectPicture(const ChosenPictureFile& file);

// ---- the scene picture ---------------------------------------------------------

struct PictureRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};
// v / s x F truncated toward zero (0 when not a finite number in range).
int PicturePixels(double metres, double scale, double zoom);
// The rectangle centred on the object: -(W div 2), -(H div 2), W - W div 2, H - H div 2.
PictureRect CentredRect(int width, int height);

// What the dialog holds that the scene picture is made of.
struct ScenePictureInputs {
  bool picture_page = false;  // the appearance page shown is 使用贴图
  std::string picture_file;
  PictureRect rect;
  int pic_transparent = 0;
  gfx::Color key_color = 0;                     // the colour of 背景色
  const gfx::Bitmap* preview_bitmap = nullptr;  // the picture being previewed
  const gfx::GifImage* preview_gif = nullptr;   // set when the picture is a GIF
  const gfx::Bitmap* ball_preview = nullptr;    // the shaded ball preview
};

// Reads a texture by its stored name ("\res\muwen1.bmp"); nothing when it
// cannot be read.
using TextureReader = std::function<std::optional<gfx::Bitmap>(const std::string& stored_name)>;
// The textures beside the program.
TextureReader ProgramTextures(const std::string& program_folder);
inline constexpr char kSliderTexture[] = "\\res\\muwen2.bmp";
inline constexpr char kPlateTexture[] = "\\res\\muwen1.bmp";

// The picture an object gets, made before anything is written so that a
// texture that cannot be read changes nothing.
struct ScenePicture {
  bool change = false;  // false: the object keeps its picture and fields
  gfx::Bitmap bitmap;
  bool replace_gif = false;  // obj_gifs[i] is replaced by `gif`
  std::unique_ptr<gfx::GifImage> gif;
  int use_picture = 0;
  bool set_file = false;
  std::string picture_file;
  PictureRect rect;
  bool set_key = false;  // pic_key_color and pic_transparent are written
  int key_color = 0;
  int pic_transparent = 0;
};

// The scene picture of `object` (holding its new values), whose current
// bitmap is `current`; `carrier` is the slider's carrier or nullptr. Nothing
// when a texture cannot be read.
std::optional<ScenePicture> MakeScenePicture(const S_OBJ& object, const S_OBJ* carrier, const gfx::Bitmap& current,
                                             const ExperimentSettings& settings, const ScenePictureInputs& in,
                                             const TextureReader& textures);
// Writes a made picture into the object and its picture slots.
void ApplyScenePicture(ScenePicture&& picture, S_OBJ& object, gfx::Bitmap& bitmap,
                       std::unique_ptr<gfx::GifImage>& gif);
// The object's fields alone, as ApplyScenePicture writes them.
void ApplyScenePictureFields(const ScenePicture& picture, S_OBJ& object);

}  // namespace mech
