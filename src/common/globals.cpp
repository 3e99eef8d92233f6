/*
 * Defines the program-wide texts, which start empty and clearGlobalTexts empties again.
 */
#include "common/globals.h"

QString AppTitleText;
QString NoNameText;
QString DefaultFontName;
QString DataFolderPath;

void clearGlobalTexts()
{
    AppTitleText.clear();
    NoNameText.clear();
    DefaultFontName.clear();
    DataFolderPath.clear();
}
