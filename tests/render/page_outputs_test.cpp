// The destinations of printed pages: the preview picture over a background
// picture, and a printer writing a PDF file, which only ever replaces its
// target once the whole file is written.

#include "render/page_outputs.h"

#include <QDir>
#include <QPainter>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing_defaults.h"
#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "platform/file_replacement.h"
#include "platform/system_error_text.h"
#include "uitext/print_messages.h"
#include "render/canvas.h"
#include "support/child_run.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// What pdfinfo says of a file ("Pages", "Page size", ...).
QString PdfInfo(const std::string& path, const QString& field)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

std::string ReadAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

TEST(PreviewPageOutput, APageIsTheCurrentPageAndShowsTheBackgroundThroughThePaper)
{
    test::SetUpDrawingDefaults();
    PreviewPageOutput output;
    QImage background(200, 100, QImage::Format_RGB32);
    background.fill(QColor(255, 0, 0));
    output.setBackground(background);
    Canvas* page = output.beginPage(nullptr);
    ASSERT_NE(page, nullptr);
    page->box(0, 0, 150, 150, QColor(Qt::black), true);  // 10 x 10 pixels of ink
    ASSERT_TRUE(output.endPage(nullptr));
    const QImage& shown = output.page();
    EXPECT_EQ(shown.size(), QSize(794, 1123));  // A4 at 15 twips a pixel
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(300, 50), QColor(Qt::white));
}

class PdfOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::SetUpDrawingDefaults();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(target));
        ConfigurePrinterPage(printer);
    }
    std::string target = test::homePath() + "/score.pdf";
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(PdfOutput, WritesOneFileWithAPageAPageOnTheScoresPaper)
{
    PrinterPageOutput output(printer);
    for (int i = 0; i < 3; ++i) {
        Canvas* page = output.beginPage(nullptr);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isPrinter());
        page->line(1000, 1000, 5000, 5000);
        ASSERT_TRUE(output.endPage(nullptr));
    }
    ASSERT_TRUE(output.finish(nullptr));
    EXPECT_EQ(output.jobCount(), 1);
    EXPECT_EQ(PdfInfo(target, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_TRUE(PdfInfo(target, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));
    EXPECT_EQ(printer.outputFileName().toStdString(), target);
}

TEST_F(PdfOutput, AnOldFileStaysUntilTheNewOneIsComplete)
{
    WriteAll(target, "old");
    {
        PrinterPageOutput output(printer);
        output.beginPage(nullptr)->line(0, 0, 100, 100);
        output.endPage(nullptr);
        EXPECT_EQ(ReadAll(target), "old");
        // The run stops here: no finish.
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(QDir(QString::fromStdString(test::homePath())).entryList(QDir::Files),
              QStringList{QStringLiteral("score.pdf")});
}

// A disk that takes only part of the PDF (a file size limit stands in for a
// full one): the old file stays, no temporary file is left, and the message
// gives the system's reason in Chinese.
TEST_F(PdfOutput, APdfTheDiskCutsShortLeavesTheOldFile)
{
    WriteAll(target, "old");
    QString error;
    bool finished = true;
    {
        test::FileSizeLimit limit(4000);
        PrinterPageOutput output(printer);
        for (int i = 0; i < 3; ++i) {
            Canvas* page = output.beginPage(&error);
            ASSERT_NE(page, nullptr) << error.toStdString();
            for (int k = 0; k < 400; ++k)
                page->line(100 + 37 * k, 1000 + 11 * k, 5000 - 13 * k, 9000 + 7 * k);
            output.endPage(&error);
        }
        finished = output.finish(&error);
    }
    EXPECT_FALSE(finished);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_TRUE(error.contains(QString::fromStdString(target))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromStdString(SystemErrorText(EFBIG)))) << error.toStdString();
    EXPECT_EQ(QDir(QString::fromStdString(test::homePath())).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("score.pdf")});
}

// Whichever step the printer fails at on a disk that takes only part of
// the file (its first page, a later one, the end), the run stops with the
// disk's reason, not the printer's own "did not take the page".
TEST_F(PdfOutput, APdfCutShortAtAnyStepGivesTheDisksReason)
{
    for (const int limit : {0, 600, 4000, 20000}) {
        SCOPED_TRACE(limit);
        QString error;
        bool done = true;
        {
            test::FileSizeLimit cap(limit);
            PrinterPageOutput output(printer);
            for (int i = 0; i < 6 && done; ++i) {
                Canvas* page = output.beginPage(&error);
                done = page != nullptr;
                for (int k = 0; done && k < 400; ++k)
                    page->line(100 + 37 * k, 1000 + 11 * k, 5000 - 13 * k, 9000 + 7 * k);
                done = done && output.endPage(&error);
            }
            done = done && output.finish(&error);
        }
        EXPECT_FALSE(done);
        EXPECT_TRUE(error.contains(QString::fromStdString(SystemErrorText(EFBIG)))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
    }
}

// In a folder others may write, another user can put a link in place of
// the temporary file before the printer opens it: the PDF still goes only
// to the program's own file, not a byte reaches the file the link names,
// the link is not renamed over the old file, and the save says it failed.
TEST_F(PdfOutput, ALinkInPlaceOfTheTemporaryFileGetsNoByte)
{
    WriteAll(target, "old");
    const std::string other = test::homePath() + "/other.txt";
    WriteAll(other, "another file");
    PrinterFileGuard file(printer);
    QString error;
    ASSERT_TRUE(file.begin(&error)) << error.toStdString();
    int replaced = 0;
    for (const QString& name : QDir(QString::fromStdString(test::homePath())).entryList(QDir::Files))
        if (IsTemporaryFileName(name.toStdString())) {
            const std::string path = test::homePath() + "/" + name.toStdString();
            ASSERT_EQ(::unlink(path.c_str()), 0);
            ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
            ++replaced;
        }
    ASSERT_EQ(replaced, 1);
    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    painter.drawLine(0, 0, 1000, 1000);
    painter.end();

    EXPECT_FALSE(file.commit(&error));
    EXPECT_EQ(ReadAll(other), "another file");
    EXPECT_EQ(ReadAll(target), "old");
    struct stat status{};
    ASSERT_EQ(::lstat(target.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode)) << "the old file is still a file of its own";
    EXPECT_TRUE(error.contains(QString::fromStdString(target))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromStdString(WriteFaultText(TemporaryFileTaken)))) << error.toStdString();
}

TEST_F(PdfOutput, AFolderThatIsNotThereRefusesTheFirstPage)
{
    printer.setOutputFileName(QString::fromStdString(test::homePath() + "/missing/score.pdf"));
    PrinterPageOutput output(printer);
    QString error;
    EXPECT_EQ(output.beginPage(&error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("missing/score.pdf"))) << error.toStdString();
}

// Without /proc the printer cannot be given the program's own file by a
// name no other file can take: the PDF is refused, and the message says
// why in words.
TEST_F(PdfOutput, WithoutProcThePdfIsRefusedAndTheMessageSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can hide /proc";
    // /proc hidden under an empty file system, in a mount namespace of the child's own.
    auto hideProc = [] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
    };
    if (test::runInChild(hideProc, std::chrono::seconds(20)) != test::ChildEnd::passed)
        GTEST_SKIP() << "/proc cannot be hidden here";
    QImage picture(794, 1123, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const auto end = test::runInChild(
        [&] {
            if (!hideProc())
                return false;
            QString error;
            const bool printed = PrintPicture(printer, picture, &error);
            std::fprintf(stderr, "%s\n", error.toStdString().c_str());
            return !printed && error.contains(QString::fromStdString(target)) &&
                   error.contains(printTexts().MsgNoDescriptorNames) && !error.contains(u"系统错误") &&
                   !QFile::exists(QString::fromStdString(target));
        },
        std::chrono::seconds(60));
    EXPECT_EQ(end, test::ChildEnd::passed);
}

TEST_F(PdfOutput, APicturePrintedAsItIsFillsOnePage)
{
    WriteAll(target, "old");
    QImage picture(794, 1123, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QString error;
    ASSERT_TRUE(PrintPicture(printer, picture, &error)) << error.toStdString();
    EXPECT_EQ(PdfInfo(target, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(PrintPicture(printer, QImage(), &error), false);
    EXPECT_EQ(PdfInfo(target, QStringLiteral("Pages")), QStringLiteral("1"));
}

}  // namespace
}  // namespace sonorel
