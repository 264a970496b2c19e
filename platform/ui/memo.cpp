/*
 * Wraps a plain-text editor and translates between Qt's positions and byte offsets into the UTF-8
 * that Text() returns. The selection functions fetch the editor's whole text and convert a prefix
 * of it, so their cost grows with the text. Lines and SetLines work on top of Text and SetText.
 */
#include "platform/ui/memo.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_font.h"

namespace ui {

namespace {
QPlainTextEdit* Box(QWidget* w) { return static_cast<QPlainTextEdit*>(w); }

// Qt counts positions in UTF-16 units; we count bytes of UTF-8.
size_t BytesBefore(const QString& text, int position) {
  // In "aéb" position 2 lies after the "é" and gives 3 bytes, since "é" takes two.
  return static_cast<size_t>(text.left(position).toUtf8().size());
}
int PositionOf(const QString& text, size_t bytes) {
  const QByteArray utf8 = text.toUtf8();
  // An offset past the end is cut back to the end, which keeps the cursor position inside the
  // text.
  bytes = std::min(bytes, static_cast<size_t>(utf8.size()));
  return static_cast<int>(QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(bytes)).size());
}
}  // namespace

Memo::Memo(Control& parent) : Control(new QPlainTextEdit, &parent) {
  Box(Widget())->setLineWrapMode(QPlainTextEdit::NoWrap);
  QObject::connect(Box(Widget()), &QPlainTextEdit::textChanged, [this] {
    if (on_change) Application::Guarded([this] { on_change(); });
  });
}

void Memo::SetText(const std::string& text) { Box(Widget())->setPlainText(detail::Q(text)); }

std::string Memo::Text() const { return detail::S(Box(Widget())->toPlainText()); }

std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> lines;
  const std::string text = Text();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // Steps over the line break, so a final one adds no empty line: "a\n" gives one line, "a\n\n"
    // gives "a" and an empty one, and an empty text gives none.
    start = end + 1;
  }
  return lines;
}

void Memo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  SetText(text);
}

void Memo::SetReadOnly(bool read_only) { Box(Widget())->setReadOnly(read_only); }

void Memo::SetFont(const gfx::Font& font) { Widget()->setFont(detail::ToQFont(font)); }

size_t Memo::SelStart() const {
  const QTextCursor c = Box(Widget())->textCursor();
  return BytesBefore(Box(Widget())->toPlainText(), c.selectionStart());
}

size_t Memo::SelLength() const {
  const QTextCursor c = Box(Widget())->textCursor();
  const QString text = Box(Widget())->toPlainText();
  return BytesBefore(text, c.selectionEnd()) - BytesBefore(text, c.selectionStart());
}

void Memo::SetSelection(size_t start, size_t length) {
  const QString text = Box(Widget())->toPlainText();
  QTextCursor c = Box(Widget())->textCursor();
  c.setPosition(PositionOf(text, start));
  // The first call set anchor and caret at the start; KeepAnchor moves only the caret, which spans
  // the selection.
  c.setPosition(PositionOf(text, start + length), QTextCursor::KeepAnchor);
  Box(Widget())->setTextCursor(c);
}

}  // namespace ui
