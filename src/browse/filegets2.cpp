#include "browse/filegets2.h"

TFrmFileGets2::TFrmFileGets2(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("FrmFileGets2")); }

void TFrmFileGets2::FolderTreeInit() { PickStartFolder = StartFolder; }
