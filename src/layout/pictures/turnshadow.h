#pragma once
// Turning and mirroring pictures, and drop shadows behind elements.
#include <QImage>
#include <QSize>
#include <QStringList>

class QObject;
class QWidget;
class TImageWW;

// 0 when done, 1 when the picture holds no image or the turn failed (the picture is left as it was).
int ImageCtlRotate(TImageWW* picture, int angle, bool mirrorX, bool mirrorY);
void ShadowCandidatesCollect(QObject* parent, QStringList* list);
bool ShadowAdd(const QStringList& list);
QWidget* ShadowCreate(QWidget* element);
void ShadowClearSelected(QObject* parent);
// The shadow picture: a soft grey shadow of the size (see turnshadow.cpp for its look).
QImage ShadowImage(QSize size);
