#pragma once
// The line dialog (width and colour of one line) and the size dialog (how the selected elements are
// sized: unchanged, to the smallest, to the largest, or to a number of dots, for width and height).
#include <QDialog>
#include <QPointer>
#include <QStyledItemDelegate>

#include "design/designcontrol.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

// Paints the items of a line-width list: the text, then a bar as thick as the width at dpi.
class LineWidthDelegate : public QStyledItemDelegate {
public:
    LineWidthDelegate(QObject* parent, std::function<int()> dpi, std::function<TColor()> color, bool dark)
        : QStyledItemDelegate(parent), m_dpi(std::move(dpi)), m_color(std::move(color)), m_dark(dark) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(100, 20); }
    // The bar of a width: thickness and its top inside an item of the given height.
    static int barThickness(int dpi, int width, bool halvesAway);
    static int barTop(int itemHeight, int thickness, bool dark);

private:
    std::function<int()> m_dpi;
    std::function<TColor()> m_color;
    bool m_dark;
};

class TFrmSetLine : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetLine(QWidget* parent = nullptr);
    QPointer<TLineNW> Line;
    int LineWidth = 1;
    int Dpi = 96;
    int CancelFlg = 0;
    TColor swatchColor() const { return m_color; }
    void setSwatchColor(TColor c);
    QComboBox* CBoxLineW = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    // Esc cancels, as Cancel does; the title-bar box still applies.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QToolButton* ShpImgLine = nullptr;
    TColor m_color{0};
};

// Opens the line dialog for line at the design dpi; 1 when cancelled, 0 when the line took the choice.
int LineSettingDialog(TLineNW* line, int dpi);

class TFrmSetCtlSize : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetCtlSize(QWidget* parent = nullptr);
    QPointer<QObject> CurrentCtl;
    bool FixedAspect = false;
    int CancelFlg = 0;

    // 0 unchanged, 1 smallest, 2 largest, 3 the value.
    int widthMode() const;
    int heightMode() const;
    QLineEdit* EdtWidth = nullptr;
    QLineEdit* EdtHeight = nullptr;
    QRadioButton* button(const QString& name) const;
    // A dots text as a whole number: empty is 0; anything but digits (such as "1.5") is refused.
    static bool parseDots(const QString& text, int* out);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void radioClicked(bool widthGroup, int mode);
    void accept() override;
};
