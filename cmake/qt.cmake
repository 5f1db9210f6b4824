# Qt, for app/ and its tests.

find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(qt_widgets INTERFACE)
target_link_libraries(qt_widgets INTERFACE Qt6::Widgets)
target_compile_definitions(qt_widgets INTERFACE QT_NO_KEYWORDS)

set(VELAFON_QT_HEADERS
  <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QFormLayout>
  <QGroupBox> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMessageBox> <QPainter>
  <QPointer> <QPushButton> <QRadioButton> <QTreeWidget>)

_velafon_header_set(qt_headers ${VELAFON_COMMON_HEADERS} ${VELAFON_QT_HEADERS})
target_link_libraries(qt_headers PRIVATE qt_widgets)
