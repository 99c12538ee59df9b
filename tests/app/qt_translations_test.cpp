// Qt's own dialogs and buttons in Chinese once the program has installed Qt's
// catalogue: the file dialogs of the MIDI import and export (their labels,
// buttons and filter as the program names it, the import listing ".mid"
// files in any letter case) and the buttons of a message box.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <functional>
#include <map>

#include "app/file_listing_texts.h"
#include "app/midi_export_command.h"
#include "app/midi_import_command.h"
#include "app/qt_translations.h"
#include "app_fixture.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

// Checks that Qt's standard dialogs show Chinese text once the program's translation hooks are
// installed. Each case opens a real modal dialog, through a program command or a Qt static call,
// and whileShown inspects it from a zero-delay timer before rejecting it, so the opening call
// returns. SetUp installs Qt's catalogue twice and requires both calls to succeed. TearDown
// deletes the translator found on qApp by its object name, so later tests in the process see
// untranslated text. The file-dialog cases fill a temporary folder and wait for the file-system
// model to list it before they read labels, buttons, filters and rows.
class QtTranslationsTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The catalogue comes with the Debian package the project installs
        // (qt6-translations-l10n).
        ASSERT_TRUE(InstallQtTranslations());
        ASSERT_TRUE(InstallQtTranslations()) << "a second call keeps the one catalogue";
    }
    void TearDown() override
    {
        // Later cases in the same process see Qt's texts as they were.
        delete qApp->findChild<QTranslator*>(QStringLiteral("qtbase_zh_CN"));
        WindowTest::TearDown();
    }

    // Runs `look` on the modal box `show` opens, then closes that box.
    static void whileShown(const std::function<void()>& show, const std::function<void(QDialog&)>& look)
    {
        bool seen = false;
        // The zero-delay timer fires inside the nested event loop that the modal dialog runs, so
        // look sees the dialog while show is still blocked. If no QDialog is the active modal
        // widget at that moment, seen stays false and the check below fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            look(*dialog);
            // Rejecting ends the dialog's loop with a cancel result so show can return; the file
            // commands are then expected to report false.
            dialog->reject();
        });
        show();
        EXPECT_TRUE(seen);
    }
};

TEST_F(QtTranslationsTest, FileDialogsSpeakChineseAndKeepTheirFilters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three names differ only in the letter case of the .mid extension and one has another
    // extension. Opening each for writing creates it empty.
    for (const char* name : {"SONG.MID", "tune.mid", "Mixed.Mid", "notes.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* what;
        std::function<bool()> command;
        QString accept;
        QStringList filters;
        QStringList listed;
    };
    // The filter texts are the program's own and stay untranslated. Both listings expect the three
    // .mid names whatever their case, and never notes.txt, which the (*.mid) filter hides.
    const Case cases[] = {
        {"import", [] { return ImportMidiCommand(); }, "打开", {"music Files (*.mid)"},
         {"Mixed.Mid", "SONG.MID", "tune.mid"}},
        {"export", [] { return DoneMIDI(); }, "保存", {"MIDI Files (*.mid)"},
         {"Mixed.Mid", "SONG.MID", "tune.mid"}},
    };
    for (const Case& c : cases) {
        QStringList labels, buttons, filters, listed;
        whileShown([&] { EXPECT_FALSE(c.command()) << c.what; },
                   [&](QDialog& shown) {
                       auto* dialog = qobject_cast<QFileDialog*>(&shown);
                       ASSERT_NE(dialog, nullptr) << c.what;
                       // Set on the live dialog, so the listing checked is the temporary folder
                       // whatever folder the command opened in.
                       dialog->setDirectory(dir.path());
                       auto* model = dialog->findChild<QFileSystemModel*>();
                       ASSERT_NE(model, nullptr);
                       const QModelIndex root = model->index(dir.path());
                       // QFileSystemModel fills its rows asynchronously. qWaitFor spins the event
                       // loop for up to 5000 ms until at least as many rows as expected names
                       // appear. The loop below then reads every row present, so an unexpected
                       // extra file still shows up in the comparison.
                       EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= c.listed.size(); }, 5000))
                           << c.what << ": the dialog did not list the folder within 5 s";
                       for (int r = 0; r < model->rowCount(root); ++r)
                           listed << model->index(r, 0, root).data().toString();
                       for (auto* l : dialog->findChildren<QLabel*>())
                           labels << l->text();
                       // Only visible push buttons count. The accept button is matched only by the
                       // start of its text below, so text after 打开 or 保存 still passes.
                       for (auto* b : dialog->findChildren<QPushButton*>())
                           if (b->isVisible())
                               buttons << b->text();
                       // Found by Qt's own object name for the file-type box; its items are the
                       // filter strings the command passed.
                       auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                       ASSERT_NE(types, nullptr);
                       for (int i = 0; i < types->count(); ++i)
                           filters << types->itemText(i);
                   });
        // Row order from the model is not fixed, so names are sorted first. The expected lists are
        // already sorted, with upper-case letters before lower-case ones.
        listed.sort();
        EXPECT_TRUE(labels.contains("查找范围：")) << c.what << ": " << labels.join('|').toStdString();
        EXPECT_TRUE(labels.contains("文件名称(&N)：")) << c.what;
        EXPECT_TRUE(labels.contains("文件类型：")) << c.what;
        EXPECT_FALSE(buttons.filter(QRegularExpression("^" + c.accept)).isEmpty())
            << c.what << ": " << buttons.join('|').toStdString();
        EXPECT_TRUE(buttons.contains("取消")) << c.what;
        EXPECT_EQ(filters.join('|').toStdString(), c.filters.join('|').toStdString()) << c.what;
        EXPECT_EQ(listed.join('|').toStdString(), c.listed.join('|').toStdString()) << c.what;
    }
}

// The file list of every file dialog, Qt's static ones too: a folder's
// kind, a file's size and kind and the time it was changed are Chinese.
TEST_F(QtTranslationsTest, FileDialogsListFilesInChinese)
{
    InstallChineseFileListing();
    // Called twice before any dialog opens; every expected text below must still hold after the
    // repeat.
    InstallChineseFileListing();  // once
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("子目录"));
    QFile tune(dir.filePath("tune.mid"));
    ASSERT_TRUE(tune.open(QIODevice::WriteOnly));
    // 3000 bytes is expected as 2.9 KB: 3000 / 1024 ≈ 2.93, shown to one decimal.
    tune.write(QByteArray(3000, 'x'));
    tune.close();
    const QDateTime changed(QDate(2026, 3, 4), QTime(5, 6));
    // setFileTime needs an open file, so the file is reopened read-write to fix the time the
    // listing shows.
    ASSERT_TRUE(tune.open(QIODevice::ReadWrite));
    ASSERT_TRUE(tune.setFileTime(changed, QFileDevice::FileModificationTime));
    tune.close();

    struct Case {
        const char* what;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"the program's own file dialog", [] { EXPECT_FALSE(ImportMidiCommand()); }},
        {"Qt's static file dialog", [&] { QFileDialog::getOpenFileName(nullptr, "打开", dir.path(), "*.mid"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<QString, QStringList> rows;  // name -> size, kind, time
        QStringList headers;
        whileShown(c.show, [&](QDialog& shown) {
            auto* dialog = qobject_cast<QFileDialog*>(&shown);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(dir.path());
            auto* view = dialog->findChild<QTreeView*>("treeView");
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* listing = view->model();
            // Two rows are awaited, the subfolder and tune.mid.
            EXPECT_TRUE(QTest::qWaitFor([&] { return listing->rowCount(view->rootIndex()) >= 2; }, 5000));
            for (int r = 0; r < listing->rowCount(view->rootIndex()); ++r) {
                const auto cell = [&](int column) { return listing->index(r, column, view->rootIndex()).data().toString(); };
                // Rows are keyed by the name column so their order does not matter; columns 1 to 3
                // hold size, kind and time.
                rows[cell(0)] = {cell(1), cell(2), cell(3)};
            }
            for (int column = 0; column < 4; ++column)
                headers << listing->headerData(column, Qt::Horizontal).toString();
        });
        EXPECT_EQ(headers.join('|').toStdString(), "名称|大小|类型|修改日期");
        ASSERT_EQ(rows.count("子目录"), 1u);
        ASSERT_EQ(rows.count("tune.mid"), 1u);
        // value(1) is the kind column; a folder's size cell is not checked.
        EXPECT_EQ(rows["子目录"].value(1).toStdString(), "文件夹");
        // Size, kind and time are joined into one string so that a mismatch shows all three.
        EXPECT_EQ(rows["tune.mid"].join('|').toStdString(), "2.9 KB|MID 文件|2026/3/4 05:06");
    }
}

TEST_F(QtTranslationsTest, MessageBoxButtonsSpeakChinese)
{
    struct Case {
        int style;
        QStringList buttons;
    };
    // Only Yes and No are expected to carry a mnemonic marker.
    const Case cases[] = {
        {BoxStyle::yesNoCancel, {"是(&Y)", "否(&N)", "取消"}},
        {BoxStyle::okCancel, {"确定", "取消"}},
        {BoxStyle::okOnly, {"确定"}},
    };
    for (const Case& c : cases) {
        QStringList buttons;
        whileShown([&] { messageBox("?", c.style); },
                   [&](QDialog& shown) {
                       auto* box = qobject_cast<QMessageBox*>(&shown);
                       ASSERT_NE(box, nullptr);
                       for (QAbstractButton* b : box->buttons())
                           buttons << b->text();
                   });
        // Both lists are sorted because the order of box->buttons() need not match the order
        // listed in each case.
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        // The style is streamed as a number so the failing case can be identified.
        EXPECT_EQ(buttons.join('|').toStdString(), expected.join('|').toStdString()) << c.style;
    }
}

}  // namespace
}  // namespace sonorel
