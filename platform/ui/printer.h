#pragma once
// The current printer: a real printer chosen in the platform's print dialogs,
// or a PDF file. A print job draws bitmaps on pages measured in the printer's
// device units. The two dialogs can be scripted, as the colour dialog can.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace ui {

class Printer {
 public:
  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // The printer of the program (made on first use; needs the application).
  static Printer& Current();

  // The printer setup and print dialogs: true when confirmed.
  bool SetupDialog();
  bool PrintDialog();
  // Replaces both dialogs (nullptr restores them): the script gets the
  // printer, may change it, and answers like the dialog.
  static void SetDialogScript(std::function<bool(Printer&)> script);

  // Prints into a PDF file whose page is width x height device units at
  // `dpi` units per inch, with no margins.
  void SetPdfOutput(const std::string& path, int width_units, int height_units, int dpi);

  // A job: BeginDoc, drawings on the page, EndDoc. BeginDoc fails when the
  // printer cannot be opened.
  bool BeginDoc(const std::string& title);
  int PageWidth() const;
  int PageHeight() const;
  // The whole bitmap stretched into the rectangle (device units).
  void StretchDraw(int x, int y, int width, int height, const gfx::Bitmap& bitmap);
  bool EndDoc();

  // What the last job drew, for callers that check the layout.
  struct Drawing {
    int x, y, width, height;
    int source_width, source_height;
  };
  std::vector<Drawing> drawings;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
