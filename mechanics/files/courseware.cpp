#include "mechanics/files/courseware.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "mechanics/files/experiment_file.h"
#include "mechanics/files/lesson_texts.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/files/sound_block.h"
#include "mechanics/files/lesson_inputs.h"
#include "mechanics/files/output_checks.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/ascii.h"
#include "platform/text/cp936.h"
#include "platform/text/number.h"
#include "platform/text/percent.h"
#include "platform/text/unkept_words.h"

namespace mech {
namespace {

// A typed text as the page's text: markup escaped, and each character code
// page 936 cannot hold as its numeric reference ("&#8320;" for "₀"), which
// a browser shows as the character whatever the page's charset.
std::string HtmlEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return text::WithCp936References(out, [](std::string& to, text::Cp936Unkept u, std::string_view) {
    // Malformed UTF-8 never gets here (CheckCoursewareTexts refuses it): a
    // reference cannot name a byte.
    to += "&#" + std::to_string(u.malformed ? 0xFFFD : static_cast<uint32_t>(u.code)) + ";";
  });
}

// Escapes for a double-quoted script string inside a <script> element.
std::string ScriptStringEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"' || c == '\'') {
      out += '\\';
      out += c;
    } else if (c == '<' || c == '>' || c == '&' || u < 0x20) {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// The courseware's name as the page's script gives it: an address relative
// to the page (text::PercentEncodedName), and each character code page 936
// cannot hold (and each byte of a name that is no UTF-8) as the escapes of
// its bytes, as a browser escapes a path, so the page names the very file.
std::string NameInPage(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return text::WithCp936References(text::PercentEncodedName(name),
                                   [](std::string& out, text::Cp936Unkept, std::string_view bytes) {
                                     for (const char c : bytes) {
                                       const auto u = static_cast<unsigned char>(c);
                                       out += '%';
                                       out += kHex[u >> 4];
                                       out += kHex[u & 15];
                                     }
                                   });
}

// What a page's text cannot carry even as a reference: a NUL, the C1
// controls (a browser reads "&#128;" … "&#159;" as windows-1252's "€" …
// "Ÿ"), and bytes that are no UTF-8.
std::vector<text::Cp936Unkept> NotCarriedByPage(std::string_view typed) {
  std::vector<text::Cp936Unkept> found = UnkeptInLesson(typed);
  std::erase_if(found, [](const text::Cp936Unkept& u) {
    return !u.malformed && u.code != 0 && (u.code < 0x80 || u.code > 0x9F);
  });
  return found;
}

}  // namespace

std::optional<CoursewareTextError> CheckCoursewareTexts(const CoursewareSettings& settings) {
  const std::pair<const std::string*, const char*> texts[] = {
      {&settings.title, "网页标题"}, {&settings.introduction, "课件简介"}, {&settings.author, "课件作者"}};
  for (int field = 0; field < 3; ++field) {
    const std::vector<text::Cp936Unkept> found = NotCarriedByPage(*texts[field].first);
    if (!found.empty())
      return CoursewareTextError{
          std::string(texts[field].second) + "中有网页保存不了的字符：" + text::UnkeptWords(found) + "。请改用别的写法。",
          field};
  }
  return std::nullopt;
}

std::optional<CoursewareSizeError> CheckCoursewareSize(const CoursewareSettings& settings) {
  int width = 0, height = 0;
  if (!text::TryStrToInt(settings.width_text, width))
    return CoursewareSizeError{sys::Tr(330, "请输入一个整数."), 0};
  if (!(width > 50 && width < 1024))
    return CoursewareSizeError{sys::Tr(329, "课件的宽度必须大于50,而且小于1024."), 0};
  if (!text::TryStrToInt(settings.height_text, height))
    return CoursewareSizeError{sys::Tr(330, "请输入一个整数."), 1};
  if (!(height > 50 && height < 768))
    return CoursewareSizeError{sys::Tr(331, "课件的高度必须大于50,而且小于768."), 1};
  return std::nullopt;
}

std::string BuildCoursewarePage(const CoursewareSettings& settings, int width, int height,
                                const std::string& courseware_name) {
  const std::string title = HtmlEscape(settings.title);
  const std::string class_id = kCoursewareControlId;
  // The page is written in code page 936: it says so before its first text,
  // or a browser reads the title and the texts in its own default. The
  // desktop knows a courseware page by its control among the first 4096
  // bytes, which a long title or introduction would push it past: it is
  // named once more before them.
  const std::string lines[] = {
      "<HTML>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">",
      "<meta name=\"torvane-courseware\" content=\"clsid:" + class_id + "\">",
      "<title>" + title + "</title>",
      "<H1 align=\"center\">" + title + "</H1>",
      "<p>" + HtmlEscape(settings.introduction),
      "<P>",
      "<p>" + HtmlEscape(settings.author),
      "<P>",
      "<OBJECT",
      "  id=\"kvot1\"",
      "    classid=\"clsid:" + class_id + "\"",
      "    width=" + std::to_string(width),
      "    height=" + std::to_string(height),
      "    align=center",
      "    hspace=0",
      "    vspace=0",
      "></OBJECT>",
      "<script>",
      "    kvot1.caption=location.href",
      // The control takes the name as an address relative to the page, as
      // a browser would: a "#" or "%" in the file's name is escaped, and so
      // is a character the page's code page cannot hold.
      "    kvot1.filename=\"" + ScriptStringEscape(NameInPage(courseware_name)) + "\"",
      "</script>",
      "</HTML>",
  };
  std::string page;
  for (const std::string& line : lines) {
    page += text::ToCp936(line);
    page += "\r\n";
  }
  return page;
}

std::string CoursewarePagePath(const std::string& nxp_path) {
  // Whole characters only: a name is never cut inside one, which would
  // leave a page named in bytes no disk of NTFS or exFAT takes.
  constexpr std::string_view kCourseware = ".nxp";
  const size_t stem = nxp_path.size() >= kCourseware.size() ? nxp_path.size() - kCourseware.size() : 0;
  const bool named_courseware = nxp_path.size() > kCourseware.size() && nxp_path[stem - 1] != '/' &&
                                text::SameAnyCase(std::string_view(nxp_path).substr(stem), kCourseware);
  return (named_courseware ? nxp_path.substr(0, stem) : nxp_path) + ".htm";
}

bool ExportCourseware(Model& model, const ExperimentMedia& media, const CoursewareSettings& settings,
                      const std::string& nxp_path, const std::string& experiment_file) {
  if (auto error = CheckCoursewareSize(settings)) {
    sys::Ui().MessageBox(error->message, sys::Tr(2, "提示"), sys::Buttons::Ok);
    return false;
  }
  if (auto error = CheckCoursewareTexts(settings)) {
    sys::Ui().MessageBox(error->message, sys::Tr(2, "提示"), sys::Buttons::Ok);
    return false;
  }
  if (ReportRefusedOutput({nxp_path, CoursewarePagePath(nxp_path)}, LessonInputs(model, experiment_file)))
    return false;
  // The page is renamed last: a page that is the courseware would be all
  // that is left of the two.
  if (ReportOutputsThatAreOne(nxp_path, "网络课件", CoursewarePagePath(nxp_path))) return false;
  int width = 0, height = 0;
  text::TryStrToInt(settings.width_text, width);
  text::TryStrToInt(settings.height_text, height);

  // Written as a save writes the lesson, its pictures from where the lesson
  // holds them, and its sounds after: a courseware of hundreds of megabytes
  // is not gathered into one buffer first.
  const ExperimentPieces experiment(model, media);
  if (RefusedForPictures(model, media, experiment.Size(), "生成网络课件")) return false;
  if (RefusedForTexts(experiment, sys::Tr(9642, "保存失败："), nxp_path)) return false;
  io::Writer tail;
  WriteSoundBlock(tail, CollectSoundNames(model), io::FolderOf(experiment_file));
  tail.WriteInt32(settings.full_screen ? 1 : 0);

  const auto fail = [](const std::string& path, const std::string& reason) {
    sys::Ui().MessageBox(WriteFailureWords(sys::Tr(108, "保存失败。请检查文件是否为只读属性。"),
                                           sys::Tr(9642, "保存失败："), path, reason),
                         sys::Tr(2, "提示"), sys::Buttons::Ok);
    return false;
  };
  if (ReportMissingTargetFolder(nxp_path)) return false;
  // The pair is new or old, never one of each: both are written whole to
  // their temporaries, then take their names back to back, the courseware
  // first, with no ending let in between, so a disk that fills, a page that
  // cannot be written or a signal leaves the old pair (nothing, on a first
  // export). Both names are weighed first as the writer will weigh them, so
  // that a courseware refused at its rename is refused before hundreds of
  // megabytes are written for it.
  const std::string page_path = CoursewarePagePath(nxp_path);
  for (const std::string& target : {nxp_path, page_path})
    if (const std::optional<std::string> why = WhyOutputCannotBeWritten(target)) return fail(target, *why);
  std::string reason;
  const std::string page = BuildCoursewarePage(settings, width, height, io::NameOf(nxp_path));
  const std::vector<io::FileToWrite> pair = {
      {nxp_path,
       [&](const io::WritePiece& put) {
         return experiment.WriteTo(put) && put(tail.Bytes().data(), tail.Bytes().size());
       }},
      {page_path, [&page](const io::WritePiece& put) { return put(page.data(), page.size()); }},
  };
  size_t failed = 0;
  if (!io::WriteFilesAtomic(pair, &reason, &failed)) return fail(pair[failed].path, reason);
  SayBackgroundNotTaken(media, "网络课件");
  return true;
}

}  // namespace mech
