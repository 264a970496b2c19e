#include "platform/ui/testing/font_dialog_user.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

#include "platform/ui/toolkit_translations.h"

namespace ui::testing {

// The dialog's own widgets, in the order it makes them: the family, style
// and size boxes (the first two read-only) before the sample; the family,
// style and size lists; 删除线 before 下划线.
struct FontDialogUser::Watch : QObject {
  FontDialogAnswer answer;
  std::vector<FontDialogShown> shown;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QFontDialog*>(watched);
    if (dialog == nullptr || event->type() != QEvent::Show) return false;
    const QList<QLineEdit*> boxes = dialog->findChildren<QLineEdit*>();
    const QList<QCheckBox*> effects = dialog->findChildren<QCheckBox*>();
    if (boxes.size() < 3 || effects.size() < 2) return false;
    shown.push_back({boxes[0]->text().toStdString(), boxes[1]->text().toStdString(),
                     boxes[2]->text().toStdString(), effects[0]->isChecked(), effects[1]->isChecked()});
    // Answered once the dialog's own loop runs, as a user's clicks come.
    QPointer<QFontDialog> open = dialog;
    QMetaObject::invokeMethod(
        dialog,
        [this, open] {
          if (!open) return;
          const QList<QListView*> lists = open->findChildren<QListView*>();
          if (!answer.style.empty() && lists.size() >= 2) {
            QAbstractItemModel* styles = lists[1]->model();
            for (int row = 0; row < styles->rowCount(); ++row)
              if (styles->index(row, 0).data().toString() == QString::fromStdString(answer.style))
                lists[1]->setCurrentIndex(styles->index(row, 0));
          }
          if (!answer.size.empty())
            open->findChildren<QLineEdit*>()[2]->setText(QString::fromStdString(answer.size));
          // Clicked, as the dialog takes a tick from its click alone.
          if (QCheckBox* underline = open->findChildren<QCheckBox*>()[1];
              answer.underline && underline->isChecked() != *answer.underline)
            underline->click();
          if (answer.confirm)
            open->accept();
          else
            open->reject();
        },
        Qt::QueuedConnection);
    return false;
  }
};

FontDialogUser::FontDialogUser(FontDialogAnswer answer) : watch_(std::make_unique<Watch>()) {
  watch_->answer = std::move(answer);
  QApplication::instance()->installEventFilter(watch_.get());
  LoadToolkitTranslations();
}

FontDialogUser::~FontDialogUser() {
  RemoveToolkitTranslations();
  QApplication::instance()->removeEventFilter(watch_.get());
}

const std::vector<FontDialogShown>& FontDialogUser::Shown() const { return watch_->shown; }

}  // namespace ui::testing
