/*
 * Swaps the toolkit's Chinese base texts in and out of the running application, keeping track of
 * the one translator installed here so that it can be replaced or removed.
 */
#include "platform/ui/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "platform/ui/qt_bridge.h"

namespace ui {

namespace {
// Owned by the application object; one at a time is installed.
QPointer<QTranslator> installed;
}  // namespace

bool LoadToolkitTranslations(const std::string& folder) {
  if (!QCoreApplication::instance()) return false;
  const QString where =
      folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : detail::Q(folder);
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), where)) {
    delete translator;
    return false;
  }
  // Only after the new file has loaded, so a failed load leaves the earlier translator in place.
  RemoveToolkitTranslations();
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

void RemoveToolkitTranslations() {
  // Null again after the delete below or once the application object has destroyed its translator,
  // so repeated calls do nothing.
  if (!installed) return;
  QCoreApplication::removeTranslator(installed);
  delete installed.data();
}

}  // namespace ui
