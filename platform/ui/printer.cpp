/*
 * Runs a print job by holding a QPainter open on the printer from BeginDoc to EndDoc, with
 * StretchDraw painting through it. The painter's presence marks an open job: without it
 * StretchDraw only records the drawing and EndDoc returns false. One script, when set, answers for
 * both dialogs in place of Qt's own.
 */
#include "platform/ui/printer.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/gfx/qt_access.h"

namespace ui {

namespace {
std::function<bool(Printer&)>& Script() {
  static std::function<bool(Printer&)> script;
  return script;
}
}  // namespace

struct Printer::Impl {
  QPrinter printer{QPrinter::HighResolution};
  // Declared after the printer so that it is destroyed first; a painter must not outlive the
  // device it paints on.
  std::unique_ptr<QPainter> painter;
};

Printer::Printer() : impl_(std::make_unique<Impl>()) {}
Printer::~Printer() = default;

Printer& Printer::Current() {
  static Printer printer;
  return printer;
}

void Printer::SetDialogScript(std::function<bool(Printer&)> script) { Script() = std::move(script); }

bool Printer::SetupDialog() {
  if (Script()) return Script()(*this);
  QPageSetupDialog dialog(&impl_->printer);
  return dialog.exec() == QDialog::Accepted;
}

bool Printer::PrintDialog() {
  if (Script()) return Script()(*this);
  QPrintDialog dialog(&impl_->printer);
  return dialog.exec() == QDialog::Accepted;
}

void Printer::SetPdfOutput(const std::string& path, int width_units, int height_units, int dpi) {
  QPrinter& p = impl_->printer;
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(QString::fromStdString(path));
  p.setResolution(dpi);
  p.setFullPage(true);
  // Units over dpi give inches: 1200 units at 600 dpi make a page 2 inches wide.
  const QSizeF inches(static_cast<double>(width_units) / dpi, static_cast<double>(height_units) / dpi);
  p.setPageLayout(QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                              QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

bool Printer::BeginDoc(const std::string& title) {
  // Cleared here and not in EndDoc, so the list can still be read after the job.
  drawings.clear();
  impl_->printer.setDocName(QString::fromStdString(title));
  auto painter = std::make_unique<QPainter>();
  // The painter is stored only once it has begun, so a failed start opens no job.
  if (!painter->begin(&impl_->printer)) return false;
  impl_->painter = std::move(painter);
  return true;
}

int Printer::PageWidth() const {
  return impl_->printer.pageLayout().paintRectPixels(impl_->printer.resolution()).width();
}

int Printer::PageHeight() const {
  return impl_->printer.pageLayout().paintRectPixels(impl_->printer.resolution()).height();
}

void Printer::StretchDraw(int x, int y, int width, int height, const gfx::Bitmap& bitmap) {
  // Recorded before the checks, so the layout is known even with no job open or an empty bitmap.
  drawings.push_back({x, y, width, height, bitmap.Width(), bitmap.Height()});
  if (!impl_->painter || bitmap.Empty()) return;
  // Device-independent: the pixels as RGB, a plain copy stretched into place.
  const QImage image = gfx::QtImage(bitmap).convertToFormat(QImage::Format_RGB32);
  impl_->painter->drawImage(QRect(x, y, width, height), image, image.rect());
}

bool Printer::EndDoc() {
  if (!impl_->painter) return false;
  const bool ok = impl_->painter->end();
  impl_->painter.reset();
  return ok;
}

}  // namespace ui
