#pragma once
// What a picture command's file dialog lists, as the toolkit's own dialog
// reads the filter the command asked for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <string>
#include <vector>

#include "platform/ui/qt_interaction.h"

namespace mech {

// The stored filter `stored`, shown: its first filter lists a file of every
// kind the commands take, named as cameras and programs name them, the
// filters in `kept` stay as the command offered them, and every filter that
// lists JPEGs named ".jpg" lists those named ".jpeg" too.
inline void ExpectEveryPictureKindListed(const std::string& stored, const std::vector<std::string>& kept) {
  SCOPED_TRACE(stored);
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(QString::fromStdString(ui::ConvertFilter(stored)));
  const QStringList filters = dialog.nameFilters();
  ASSERT_FALSE(filters.empty());
  for (const std::string& k : kept) EXPECT_TRUE(filters.contains(QString::fromStdString(k))) << k;
  const auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  for (int i = 0; i < filters.size(); ++i) {
    dialog.selectNameFilter(filters[i]);
    const QStringList patterns = model->nameFilters();
    if (i == 0) {
      for (const char* name : {"ball.bmp", "photo.jpg", "photo.jpeg", "anim.gif", "IMG_0001.JPG", "DSC01.JPEG", "Back.BMP"})
        EXPECT_TRUE(QDir::match(patterns, name)) << filters[i].toStdString() << " lists no " << name;
    }
    EXPECT_EQ(QDir::match(patterns, "photo.jpg"), QDir::match(patterns, "photo.jpeg")) << filters[i].toStdString();
  }
}

}  // namespace mech
