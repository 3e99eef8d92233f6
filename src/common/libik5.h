#pragma once
// Picture-file helpers over the imaging kit (common/imagekit6.h): load a picture file, optionally
// fitted to a long side, turned and mirrored, with the user-facing messages on failure; load a
// picture and probe its Exif information; turn a kit image into JPEG bytes; show a kit error code.
//
// The shared kit records below hold the results of the last call and are overwritten by the next
// one: the helpers are for the GUI thread only and are not reentrant.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/imagekit/ikapi.h"

// File information of the last IKFileType call of these helpers.
extern IKFILEINFO IkFileInfo;
// Image information: every caller of IKGetImageType passes it and reads width and height from it.
extern IKIMAGEINFO IkImageInfo;
// Exif information of IKJpegExifInfo (the thumbnail strip clears its thumbnail field before a call).
extern IKEXIFINFO IkJpegExifInfoRec;
inline IKEXIFINFO& IkExifInfo = IkJpegExifInfoRec;
// Source and destination image records of IKResizeEx and IKRotationEx.
extern IKIMAGEREC IkSrcImage;
extern IKIMAGEREC IkDstImage;

// The long side of the display copy of a picture; loads for it may decode at a reduced scale.
inline constexpr int IkDisplayLongSide = 4096;

// Loads a picture file. A missing file gives 0 without a message; a file that does not load shows
// the file-error message. info receives "file size,width,height,file kind,status". With fit set the
// picture is brought to longSide pixels on its long side (enlarged or reduced, aspect kept); then
// it is turned by angle (1/100 degree counter-clockwise) and mirrored. The image or 0.
uint32_t IkLoadImageFile(const QString& fileName, QString* info, int longSide, int angle, bool mirrorLeftRight,
                         bool mirrorTopBottom, bool fit);
// Loads a picture for its display copy and tells whether it carries Exif information (JPEG with
// Exif only). Any failure, a missing file included, shows the file-error message. The image or 0.
uint32_t IkLoadImageExifCheck(const QString& fileName, bool* exifFlag);
// Draws the image into a white bitmap of its size and compresses it as JPEG at quality 80 into
// jpeg. False, with jpeg untouched, for a handle below 1 or when drawing or compressing fails.
bool IkImageToJpeg(uint32_t image, QByteArray* jpeg);

// Shows the message of a kit error code: nothing for 0 or less; code 1 as information, any other
// as an error (an empty text for codes without a message); a beep first.
void ShowIkError(int code);
// The file-error messages of the two loaders: a beep, then an error box with the file name.
void ShowIkFileError(const QString& fileName);
// As ShowIkFileError with the name framed by "[" and "]"; sets *result to 0.
void ShowIkFileError2(const QString& fileName, uint32_t* result = nullptr);

// The text of a kit error code (E062..E072 for 1..11, E073..E076 for 14..17, else empty).
QString IkErrorText(int code);
