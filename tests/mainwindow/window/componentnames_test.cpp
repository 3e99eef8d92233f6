// Every component the main window's code looks up by name exists, with the type the code expects: a
// wrong name would otherwise be skipped without a word. The names are gathered from the code itself.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "fakeprinterbackend.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/window/frmvelmora.h"
#include "testenv.h"

namespace {

struct Lookup {
    QString name;
    QString type;   // the class the code casts to, or "QObject"
    QString where;  // file and line
};

QStringList stringsIn(const QString& text)
{
    QStringList out;
    static const QRegularExpression str(QStringLiteral("\"([A-Za-z0-9_]+)\""));
    for (auto it = str.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// The lookups of one source file: literal names, loops and arrays of names whose items are looked
// up, and names chosen into a variable that is then looked up.
QList<Lookup> lookupsIn(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const QString file = QFileInfo(path).fileName();
    auto lineOf = [&](qsizetype pos) { return file + u':' + QString::number(text.left(pos).count(u'\n') + 1); };
    QList<Lookup> out;
    // How a variable is looked up: comp<T>(var) or component(var), with or without QLatin1String.
    auto lookupOf = [&](const QString& var, qsizetype from, qsizetype to) -> std::optional<QString> {
        const QString v = QRegularExpression::escape(var);
        const QRegularExpression use(QStringLiteral("(?:comp<(\\w+)>|component)\\((?:QLatin1String\\()?") + v +
                                     QStringLiteral("(?:\\[\\w+\\])?\\)"));
        const QRegularExpressionMatch m = use.match(text.mid(from, to - from));
        if (!m.hasMatch())
            return std::nullopt;
        return m.captured(1).isEmpty() ? QStringLiteral("QObject") : m.captured(1);
    };
    // 1. comp<T>(QStringLiteral("Name")), component(QStringLiteral("Name")), comp<T>("Name").
    static const QRegularExpression literal(QStringLiteral(
        "(?:comp<(\\w+)>|component)\\((?:QStringLiteral\\(|QLatin1String\\()?\"([A-Za-z0-9_]+)\"\\)?\\)"));
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append({m.captured(2), m.captured(1).isEmpty() ? QStringLiteral("QObject") : m.captured(1),
                    lineOf(m.capturedStart())});
    }
    // 2. for (const char* n : {"A", "B"}) ... lookup of n, within the loop's next lines.
    static const QRegularExpression loop(QStringLiteral("for \\(const char\\* (\\w+) : \\{([^}]*)\\}\\)"));
    for (auto it = loop.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = text.indexOf(QStringLiteral("\n\n"), m.capturedEnd());
        const qsizetype bodyEnd = std::min<qsizetype>(end < 0 ? text.size() : end, m.capturedEnd() + 400);
        QString var = m.captured(1);
        // A loop that first turns the item into a QString looks that one up.
        const QRegularExpressionMatch named = QRegularExpression(QStringLiteral("const QString (\\w+) = QLatin1String\\(") +
                                                                 var + QStringLiteral("\\);"))
                                                  .match(text.mid(m.capturedEnd(), bodyEnd - m.capturedEnd()));
        std::optional<QString> type = lookupOf(var, m.capturedEnd(), bodyEnd);
        if (!type && named.hasMatch())
            type = lookupOf(named.captured(1), m.capturedEnd(), bodyEnd);
        if (type)
            for (const QString& n : stringsIn(m.captured(2)))
                out.append({n, *type, lineOf(m.capturedStart())});
    }
    // 3. const char* names[] = {"A", "B"}; ... lookup of names[i]; and tables of rows whose first
    //    member is looked up (QLatin1String(r.button)).
    static const QRegularExpression array(QStringLiteral("const char\\* (\\w+)\\[\\d*\\] = \\{([^}]*)\\};"));
    for (auto it = array.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (const std::optional<QString> type = lookupOf(m.captured(1), m.capturedEnd(), m.capturedEnd() + 1500))
            for (const QString& n : stringsIn(m.captured(2)))
                out.append({n, *type, lineOf(m.capturedStart())});
    }
    static const QRegularExpression rows(QStringLiteral("const Row rows\\[\\] = \\{(.*?)\\n    \\};"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (auto it = rows.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch use =
            QRegularExpression(QStringLiteral("component\\(QLatin1String\\(r\\.(\\w+)\\)\\)"))
                .match(text.mid(m.capturedEnd(), 600));
        if (!use.hasMatch())
            continue;
        static const QRegularExpression firstOfRow(QStringLiteral("\\{\"([A-Za-z0-9_]+)\""));
        for (auto r = firstOfRow.globalMatch(m.captured(1)); r.hasNext();)
            out.append({r.next().captured(1), QStringLiteral("QObject"), lineOf(m.capturedStart())});
    }
    // 4. const QString v = cond ? QStringLiteral("A") : QStringLiteral("B"); ... lookup of v.
    static const QRegularExpression chosen(QStringLiteral(
        "const QString (\\w+) = \\w+ \\? QStringLiteral\\(\"(\\w+)\"\\) : QStringLiteral\\(\"(\\w+)\"\\);"));
    for (auto it = chosen.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        std::optional<QString> type = lookupOf(m.captured(1), m.capturedEnd(), m.capturedEnd() + 800);
        if (!type) {
            // Also through a loop over the chosen names: for (const QString& hn : {h0, h1}) ... comp<T>(hn)
            const QRegularExpressionMatch over =
                QRegularExpression(QStringLiteral("for \\(const QString& (\\w+) : \\{[^}]*\\b") + m.captured(1) +
                                   QStringLiteral("\\b[^}]*\\}\\)"))
                    .match(text.mid(m.capturedEnd(), 800));
            if (over.hasMatch())
                type = lookupOf(over.captured(1), m.capturedEnd(), m.capturedEnd() + 1200);
        }
        if (type)
            for (int i : {2, 3})
                out.append({m.captured(i), *type, lineOf(m.capturedStart())});
    }
    return out;
}

bool hasType(QObject* o, const QString& type)
{
    if (type == QLatin1String("QObject"))
        return true;
    for (const QMetaObject* mo = o->metaObject(); mo; mo = mo->superClass())
        if (QLatin1String(mo->className()) == type)
            return true;
    return false;
}

TEST(ComponentNames, EveryNameTheWindowLooksUpExistsWithTheExpectedType)
{
    testenv::resetUserFolders();
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
    auto w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
    w->resize(1200, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));

    const QDir src(QDir::cleanPath(QStringLiteral(VELMORA_FIXTURES_DIR "/../../src/mainwindow")));
    ASSERT_TRUE(src.exists()) << src.path().toStdString();
    QList<Lookup> all;
    QDirIterator files(src.path(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        all += lookupsIn(files.next());
    // The scan finds the lookups of the start (the calendar's year) and of the selection buttons.
    auto found = [&](const char* n) {
        return std::any_of(all.begin(), all.end(), [&](const Lookup& l) { return l.name == QLatin1String(n); });
    };
    ASSERT_TRUE(found("EdtYear") && found("SBtnMlImage_Alt") && found("PnlCarendarKinenbi") && found("LblKomaLock") &&
                found("SBtnWidthAut") && found("CBoxInjiMode"))
        << "the scan of the source misses lookups it should find";
    for (const Lookup& l : all) {
        QObject* o = w->component(l.name);
        EXPECT_NE(o, nullptr) << l.where.toStdString() << ": no component named " << l.name.toStdString();
        if (o) {
            EXPECT_TRUE(hasType(o, l.type)) << l.where.toStdString() << ": " << l.name.toStdString() << " is a "
                                            << o->metaObject()->className() << ", not a " << l.type.toStdString();
        }
    }
    // The pop-up menus the design-area mouse opens by name.
    QFile mouse(src.filePath(QStringLiteral("designarea/designmouse.cpp")));
    ASSERT_TRUE(mouse.open(QIODevice::ReadOnly));
    QStringList menus{QStringLiteral("PopupMenuSet")};
    static const QRegularExpression menuName(QStringLiteral("menu = QStringLiteral\\(\"(\\w+)\"\\)"));
    for (auto it = menuName.globalMatch(QString::fromUtf8(mouse.readAll())); it.hasNext();)
        menus << it.next().captured(1);
    ASSERT_GT(menus.size(), 1);
    menus.removeDuplicates();
    for (const QString& m : menus) {
        designMouse().hooks.popup(m, w->mapToGlobal(QPoint(300, 300)));
        QMenu* open = nullptr;
        for (QMenu* menu : w->findChildren<QMenu*>())
            if (menu->isVisible())
                open = menu;
        EXPECT_NE(open, nullptr) << "no pop-up opens for " << m.toStdString();
        if (open)
            open->hide();
    }
    testenv::ui().answers = {MsgResult::No};
    w->close();
}

} // namespace
