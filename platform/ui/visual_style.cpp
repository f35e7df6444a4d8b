/*
 * Gives the application one look in two layers: Qt's Fusion style as the base, and over it a style
 * sheet that sets borders, backgrounds and focus colours.
 */
#include "platform/ui/visual_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

// One flat look, set on the application so that it reaches controls made later too.
// The grid view is left to its own palette.
constexpr const char* style_3 = R"(
QPushButton {
  border: 1px solid #7a8fa6; border-radius: 3px; padding: 2px 6px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dfe6ee);
}
QPushButton:hover { border-color: #3c7fc4; background: #e8f1fb; }
QPushButton:pressed { background: #cddff2; }
QPushButton:disabled { color: #9a9a9a; border-color: #c4c4c4; background: #f0f0f0; }
QPushButton:focus { border-color: #3c7fc4; }
QLineEdit {
  border: 1px solid #8a9bad; border-top-color: #5f6f80; border-radius: 2px;
  background: white; color: black; padding: 0;
}
QLineEdit:focus { border-color: #3c7fc4; }
QComboBox {
  border: 1px solid #8a9bad; border-radius: 2px; background: white; color: black;
  padding: 0 4px;
}
QComboBox:focus { border-color: #3c7fc4; }
QComboBox QAbstractItemView { background: white; selection-background-color: #cddff2;
  selection-color: black; }
QGroupBox {
  border: 1px solid #9aaabb; border-radius: 4px; margin-top: 8px;
}
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }
QCheckBox { spacing: 4px; }
QCheckBox::indicator { width: 13px; height: 13px; }
)";

}  // namespace

// Call it once the QApplication exists: an earlier call changes nothing and is not remembered for
// later.
void apply_visual_style(int32_t style) {
  if (style != visual_style_standard) return;
  // The cast gives null both when there is no application object and when it is a plain
  // QCoreApplication, which has no widgets to style.
  auto* application = qobject_cast<QApplication*>(QApplication::instance());
  if (application == nullptr) return;
  // The factory returns null for a style it cannot make; the sheet below then goes over the style
  // already in use.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    // The application takes ownership of the style, so it must not be deleted here.
    QApplication::setStyle(fusion);
  }
  // Replaces any sheet set on the application before, so repeated calls do not pile up rules.
  application->setStyleSheet(QString::fromUtf8(style_3));
}
