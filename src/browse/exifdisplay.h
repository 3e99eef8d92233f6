#pragma once
// The Exif panel frame on the main window's right side: the item grid of the shown picture with a
// toggle per row, the nine item sets (one per maker group) kept as working copies in the data
// folder, the three groups of a set, row moves, and the store of edited values into ExifData.
#include <QFrame>
#include <QList>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QToolButton;

// The item-set file and the rows a group of one maker group ("EXE01.txt", 26 for "OTHERS" ...);
// an empty name and 0 for any other text.
struct ExifItemSetFile {
    QString fileName;
    int rows = 0;
};
ExifItemSetFile exifItemSetFileOf(const QString& makerGroup);
// The item keys the display routine of a maker group knows, in no particular order; empty for a
// text that is none of the nine maker groups.
QStringList exifDisplayKeysOf(const QString& makerGroup);
// The keys whose value a row stores into ExifData and compares with it.
bool exifRowStoresKey(const QString& key);
// The grid hint of a row: "| title = value", or "| title" when the value is empty.
QString exifGridHint(const QString& title, const QString& value);
// One row value of an item-set file: the item key and the flag. False when the flag is no integer.
bool exifParseItemSetRow(const QString& value, QString* key, bool* flag);
// A stored group number clamped to the shown groups 0 to 2.
int exifClampGroup(int stored);

class TFrmExifDisplay;

// The picture whose Exif the panel shows (none: no picture). Assigning it tells the panel, whose
// value editor takes typing only while a picture is shown.
class ExifPanelTarget : public QPointer<QObject> {
public:
    explicit ExifPanelTarget(TFrmExifDisplay* panel) : m_panel(panel) {}
    ExifPanelTarget(const ExifPanelTarget&) = delete;
    ExifPanelTarget& operator=(const ExifPanelTarget&) = delete;
    ExifPanelTarget& operator=(QObject* o);

private:
    TFrmExifDisplay* m_panel;
};

class TFrmExifDisplay : public QFrame {
    Q_OBJECT
public:
    explicit TFrmExifDisplay(QWidget* parent = nullptr);

    static constexpr int kRows = 46;
    // The row height asked of the grid: 14 pixels a row and the grid line. The style may keep rows
    // taller (its least section height); the toggles follow the rows the grid really has.
    static constexpr int kRowPitch = 15;
    static constexpr int kToggleColumnWidth = 14;
    static constexpr int kToggleSide = 12;

    ExifPanelTarget TargetControl{this};
    // Whether the shown picture takes typed values (set by the main window): a picture element
    // without a photo (an empty cell) has no record to keep them. Unset: every picture does.
    std::function<bool(QObject*)> targetTakesTyping;
    QString MakerName;
    int GroupNo = 0;
    int EditRow = 0;
    QList<QToolButton*> SelButtons;

    int KoumokuCount = 0;
    QString SwapTitle, SwapValue;
    bool SwapDown = false;
    QString EditOldText;
    QString LoadedMakerName;
    int LoadedGroupNo = 0;
    bool SetChanged = false;
    // Close stores the settings and the loaded set (the main window clears it after a failed start).
    bool StoreAtClose = true;
    std::array<bool, 3 * kRows> SelFlags{};

    QTableWidget* SGrdExif = nullptr;
    QLineEdit* EdtExif = nullptr;
    QFrame* PnlExif = nullptr;
    QLabel* LblExif = nullptr;
    QLabel* LblGroup = nullptr;
    QToolButton* SBtnGroup1 = nullptr;
    QToolButton* SBtnGroup2 = nullptr;
    QToolButton* SBtnGroup3 = nullptr;
    QToolButton* SBtnMoveUp = nullptr;
    QToolButton* SBtnMoveDwn = nullptr;
    QToolButton* PnlDispExifMainus = nullptr;
    QScrollArea* SBoxExif = nullptr;

    // Start: working copies of the nine item sets in the data folder (a missing protected set is made
    // from its default; a damaged one is kept as it is and this run reads the default), the stored
    // maker group and groups, the loaded set, its titles, the grid. The window tells the user about
    // the settings store and kept sets (KeptDamagedFiles), once for all of them.
    void Init(const QString& dataFolder);
    // After Init: a protected set could not be read, or its text could not be decoded without loss.
    bool KeptDamagedFiles = false;
    // The names of those sets ("EXE01.txt" ...).
    const QStringList& keptSets() const { return m_keptSets; }
    // Exit: the stored values and the loaded set are saved, the working copies deleted. False when
    // something could not be written; tell false leaves telling that to the caller (the main window
    // tells its own settings and these in one message).
    bool Close(const QString& dataFolder, bool tell = true);
    // Every value cell and EdtExif emptied; with 0 also every title cell, and every toggle released.
    void GridClear(int mode);
    // Shows ExifData, ExifTitles and MakerName: the loaded set stays when the maker group and group
    // are the loaded ones; otherwise a changed set is saved and MakerName's set read.
    void SetGridFromExif(int mode = 0);
    // ExifTitles := the target picture's own titles (through the hook; nothing without a target).
    void ExifTitleCopy();
    // Stores the value rows the user changed (their text differs from what the panel showed for the
    // record) into ExifData; rows only looked at are left as the record holds them.
    void SaveToExifData();
    // Whether a stored value row now differs from what the panel showed for the record.
    bool ExifDataIsChange() const;
    // Shows text in row's value cell as the record's own value (a display change, not an edit).
    void setShownValue(int row, const QString& text);
    void SetLensName(const QString& name);
    int GetExifKoumokuPos(const QString& key) const;
    void SetExifFileName();
    void SGrdExifClick();
    void SBtnGroupClick(int group);
    // The item key of row r of the shown group.
    QString rowKey(int row) const;
    QString titleCell(int row) const;
    QString valueCell(int row) const;
    void setValueCell(int row, const QString& text);
    // The keys of the checked rows of the shown group, in row order.
    QStringList GetExifKoumokuList_Form_StringGrid() const;
    // Row moves of the selected row (the buttons' mouse-up).
    void MoveUp();
    void MoveDown();
    // The toggle of row r changed.
    void SelToggled(int row, bool down);
    // The hint of the row at y of the grid's view (pixels); unchanged when no row is there.
    void gridMouseMove(int y);
    // The value editor takes typing while a picture is shown, and none without one (also after the
    // shown picture was deleted).
    void EdtExifEnableSet();
    QString gridHintText() const { return m_gridHint; }
    // The display routine of MakerName with mode 0 titles, 1 values, 2 both.
    void DispExifGrid(int mode);
    void DispExifOf(const QString& makerGroup, int mode);
    // ExifTitles of the target picture; the main window sets it (browsing knows no picture element).
    std::function<void()> titleCopyHook;
    // Runs before a group button switches the shown group (the main window saves the edits).
    std::function<void()> beforeGroupSwitch;
    // Item-set files: read into ExifItemKeys / SelFlags, written back ("" when nothing was written).
    void Read_ExifSelect(const QString& makerGroup);
    QString Write_ExifSelect();
    void SaveLayOut();
    void Read_Exif_Settei();
    void Write_Exif_Settei();
    void SetExifTitleFromIni(const QString& makerGroup);
    void GroupBtnSet();
    QString dataFolder() const { return m_dataFolder; }

signals:
    // The shown group was switched by a group button (after the switch).
    void groupSwitched();
    // A row toggle or move changed the set.
    void setChanged();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // A write failed: told at once, or kept for Close to report.
    void writeFailed();
    bool m_quietWrites = false;
    bool m_writeFailed = false;
    // The item-set files whose protected form was kept as it was at start: never written over.
    QStringList m_keptSets;
    void KoumokuClear();
    void SBtnEnableSet();
    void GroupBtnFontColorSet();
    void moveRow(int from, int to);
    void setCell(int row, int col, const QString& text);
    // Takes the value cells as the texts shown for the record, by item key.
    void rememberShownValues();
    // The grid is made as tall as its rows; each toggle is placed level with its row.
    void fitGridToRows();
    void placeToggles();
    // Scrolls the scroll box so that the row is seen (the keys move the selected row).
    void ensureRowVisible(int row);
    QWidget* m_toggleColumn = nullptr;
    QObject* m_watchedTarget = nullptr;
    QMetaObject::Connection m_targetGone;
    QHash<QString, QString> m_shownValues;
    QString m_dataFolder;
    QString m_gridHint;
};

