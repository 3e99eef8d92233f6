#pragma once
// Item titles and values by item key, one pair of getters per maker list.
#include <QString>

#include "exif/exiftypes.h"

enum class ExifList { Std, NoExif, Nikon, Canon, Pentax, Sony, Panasonic, Olympus, Fujifilm };
// The list of a maker group: the seven makers by name, "NON_EXIF" the no-Exif list, any other the standard.
ExifList exifListOfGroup(const QString& makerGroup);

// The title of a key from ExifTitles, when the list answers the key's title; else empty.
QString GetExifItemTitle(ExifList list, const QString& key);
// The same from the given titles (a picture's own ImageExifTitle) in place of ExifTitles. BODY_NO
// and BLAKET read the ETC_1 slot.
QString GetExifItemTitleFrom(const TExifTitle& titles, ExifList list, const QString& key);
// The display value of a key from rec, when the list answers the key's value; else empty.
// DATE and TIME are formatted from DATETIME (when set); FILENM is the file name or the full path
// by the setting "FilePath".
QString GetExifItemValue(ExifList list, const TExif& rec, const QString& key);
// Whether the list answers the key's title / value.
bool exifListHasTitle(ExifList list, const QString& key);
bool exifListHasValue(ExifList list, const QString& key);

QString GetExifItemTitleStd(const QString& key);
QString GetExifItemTitleNoExif(const QString& key);
QString GetExifItemTitleNikon(const QString& key);
QString GetExifItemTitleCanon(const QString& key);
QString GetExifItemTitlePentax(const QString& key);
QString GetExifItemTitleSony(const QString& key);
QString GetExifItemTitlePanasonic(const QString& key);
QString GetExifItemTitleOlympus(const QString& key);
QString GetExifItemTitleFujifilm(const QString& key);

QString GetExifItemValueStd(TExif rec, const QString& key);
QString GetExifItemValueNoExif(TExif rec, const QString& key);
QString GetExifItemValueNikon(TExif rec, const QString& key);
QString GetExifItemValueCanon(TExif rec, const QString& key);
QString GetExifItemValuePentax(TExif rec, const QString& key);
QString GetExifItemValueSony(TExif rec, const QString& key);
QString GetExifItemValuePanasonic(TExif rec, const QString& key);
QString GetExifItemValueOlympus(TExif rec, const QString& key);
QString GetExifItemValueFujifilm(TExif rec, const QString& key);
