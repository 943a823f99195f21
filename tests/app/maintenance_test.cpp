// Backup, restore and deleting old data, run from the main window's menu over real tables
// in a temporary folder, with drives as folders, fake dialogs and a fixed clock.
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include "app/Application.h"
#include "app/Lodgera1.h"
#include "app/LodgeraDM.h"
#include "app/Startup.h"
#include "dbctrls/DBGrid.h"
#include "guestbook/Hostia.h"
#include "reservations/Reserve.h"
#include "maintenance/Backup.h"
#include "maintenance/BackupStatus.h"
#include "maintenance/DeleteOldData.h"
#include "maintenance/FileCount.h"
#include "maintenance/IndexCheck.h"
#include "maintenance/LastBackup.h"
#include "maintenance/Restore.h"
#include "platform/convert.h"
#include "platform/fake_clipboard.h"
#include "platform/fake_dialogs.h"
#include "platform/fake_drives.h"
#include "platform/fault_file.h"
#include "storage/dbf_dbffile.h"
#include "storage/dbf_idxfile.h"
#include "tests/app/ShellApplication.h"
#include "tests/common/qt_test_runner.h"
#include "tools/demodata.h"
#include "tools/tablelayouts.h"

using namespace lodgera;
using platform::EncodeDate;
using platform::TDriveType;
using platform::TFakeDialogs;
using platform::TModalResult;

namespace {

// These are the four files that the tests copy, compare and count one by one. A full set is
// reported as "4 súbory", and the message for an empty medium lists the names in this same order.
const char* const SetNames[] = {"HOSTIA.DBF", "IZBY.DBF", "RESERVE.DBF", "RESERVE.MDX"};

// A file that cannot be opened gives the same empty array as an empty file, so two absent files
// compare equal. FillDemo therefore checks on its own that RESERVE.MDX exists before tests compare
// it.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is truncated first, so no tail of longer old content remains, and it is closed when f
// goes out of scope, before the caller reads it back. A failed QVERIFY normally leaves only this
// helper: the test is marked failed, but its next line still runs.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Record slots of a table file, deleted ones included: header bytes 4..7, little-endian.
quint32 SlotCount(const QString& path) {
    const QByteArray h = ReadFile(path);
    // A file too short to hold the count, or one that cannot be read, counts as 0 slots.
    if (h.size() < 8) return 0;
    // Each byte goes through quint8 because a plain char may be signed and would spread its sign
    // bit over the higher bytes. The top byte is widened to quint32 before the shift by 24, which
    // could otherwise reach the sign bit of an int. Bytes 2, 0, 0, 0 give 2.
    return quint8(h[4]) | quint8(h[5]) << 8 | quint8(h[6]) << 16 | quint32(quint8(h[7])) << 24;
}

// Problems that the reservations' index files report against their table.
std::vector<std::string> IndexProblems(const std::string& folder) {
    // A dataset separate from the program's is opened read-only, so the check sees the files as
    // they are on disk and does not depend on whether DM's own dataset is open.
    storage::TDbf t("check");
    t.SetFilePath(folder);
    t.SetTableName("RESERVE.DBF");
    t.ReadOnly = true;
    t.Open();
    std::vector<std::string> problems;
    // Entries that are not a TIndexFile are skipped by the cast. An empty result thus means that
    // no index file reported a problem, which is also what a table without index files gives.
    for (auto& f : t.DbfFile()->IndexFiles())
        if (auto* x = dynamic_cast<storage::TIndexFile*>(f.get()))
            for (const std::string& p : x->Check(5)) problems.push_back(p);
    return problems;
}

// Another program that holds a file open for writing (shared) until it is released.
class TOtherProgram {
public:
    // The file is held by a forked child, so that it belongs to a real second process. Two pipes
    // keep the processes in step: the child writes to ready_ once the file is open, and the parent
    // writes to release_ when the child may end. If a pipe cannot be made there is no child, and
    // Holding stays false.
    explicit TOtherProgram(const std::string& path) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            auto file = platform::DefaultFileSystem().Open(path, platform::TFileAccess::ReadWrite,
                                                           platform::TFileShare::DenyNone, false);
            // The byte is sent only after Open has returned, so the parent cannot go on too early.
            // The read that follows then blocks, which keeps the file open until Release writes
            // its byte.
            char c = 1;
            (void)!write(ready_[1], &c, 1);
            (void)!read(release_[0], &c, 1);
            // _exit ends the child without running exit handlers or flushing buffers inherited
            // from the test process, which must happen only in the parent. The system closes the
            // held file as the process ends.
            _exit(0);
        }
        char c;
        // The constructor waits here for the child's byte, so a test that finds Holding true can
        // run its command at once.
        holding_ = read(ready_[0], &c, 1) == 1;
    }
    // Releasing here also covers a test that leaves the scope early through a failed check; the
    // child does not outlive the object.
    ~TOtherProgram() { Release(); }
    // A copy would own the same child and the same descriptors, and both objects would then wait
    // for and close them.
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;

    bool Holding() const { return holding_; }
    void Release() {
        // child_ is -1 when there is no child and 0 after an earlier release, so calling Release
        // by hand and again from the destructor does the work once.
        if (child_ <= 0) return;
        char c = 0;
        (void)!write(release_[1], &c, 1);
        int status = 0;
        // Waiting for the child to end, not merely telling it to, guarantees that its file is
        // closed when Release returns. A command run straight after it finds the table free.
        waitpid(child_, &status, 0);
        child_ = 0;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool holding_ = false;
};

}  // namespace

// Each test gets a new folder, new drives and a newly started program from init, and cleanup takes
// them down again. A test queues the answers for the fake dialogs, runs a menu command through
// Choose, then checks the recorded dialog calls and the files on disk. The answers have to be
// queued before Choose, because the command asks its questions while Choose runs.
class TMaintenanceTest : public QObject {
    Q_OBJECT

    TFakeDialogs dialogs_;
    platform::TFakeClipboard clipboard_;
    // 15 June 2016, 10:30:00.
    platform::TFakeClock clock_{EncodeDate(2016, 6, 15) + 10.5 / 24};
    // The order of these four members matters for destruction, which runs from the last to the
    // first: the program goes before the drives it was given, the drives before the file system
    // they refer to, and the folder last.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<platform::TFaultFileSystem> faulty_;
    std::unique_ptr<platform::TFakeDrives> drives_;
    std::unique_ptr<ui::TApplicationObjects> objects_;

    QString Root() const { return dir_->path() + "/"; }
    QString Tables() const { return Root() + "tables/"; }
    // The path ends in a slash, so a file name can be appended directly: for 'E' it is the root
    // followed by "driveE/". It is only a path; the folder exists once AddDrive has made it.
    QString Medium(char letter) const { return Root() + "drive" + letter + "/"; }
    // DM and Main are valid only while objects_ is set, from Start until cleanup or a reset within
    // a test.
    ui::TDM& DM() { return *objects_->DM; }
    ui::TLodgera1Form& Main() { return *objects_->Lodgera1Form; }

    void AddDrive(char letter, TDriveType type, const QString& label = {}) {
        QDir().mkpath(Medium(letter));
        drives_->Add(letter, type, Medium(letter).toStdString(), label.toStdString());
    }

    // Starts the program over the tables folder (drives added before or after).
    void Start() {
        // The program receives the test's own dialogs, clock, clipboard and drives, so nothing
        // waits for a user and "today" is 15 June 2016 in each run. These objects must live as
        // long as objects_.
        objects_ = ui::StartUp(*ui::App(), {.Dialogs = dialogs_,
                                              .Clock = clock_,
                                              .Clipboard = clipboard_,
                                              .TablesFolder = Tables().toStdString(),
                                              .Drives = drives_.get()});
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    }

    // Chooses a menu command from the event loop, so that an error reaches the error box.
    // The action's signal is emitted directly: an error unwinding through QAction::activate
    // leaves its guard pointer behind, which the leak checker reports.
    void Choose(const char* action) {
        // The command is looked up by object name. An unknown name fails here with that name as
        // the message, before anything is scheduled.
        auto* a = Main().findChild<QAction*>(action);
        QVERIFY2(a, action);
        bool ran = false;
        QTimer::singleShot(0, a, [&] {
            // The flag is set before the signal is emitted, because an error thrown by the command
            // would skip a statement placed after it and the wait below would run into its
            // timeout.
            ran = true;
            emit a->triggered();
        });
        // Waiting runs the event loop, which fires the timer and with it the command. The call of
        // processEvents then delivers events still pending afterwards, so the checks see the
        // windows in their final state.
        QTRY_VERIFY(ran);
        QCoreApplication::processEvents();
    }

    // Filtering by kind lets a test check the final message alone, without counting the questions
    // asked before it. The order of the calls is kept.
    std::vector<std::string> Texts(TFakeDialogs::TKind kind) const {
        std::vector<std::string> texts;
        for (const auto& c : dialogs_.Calls())
            if (c.Kind == kind) texts.push_back(c.Text);
        return texts;
    }

    // The surnames of the live records of a table, in physical order.
    std::vector<std::string> Surnames(const char* table, const char* field = "PRIEZVISKO") {
        // Reading through a separate dataset keeps the result free of the filter, position and
        // open state of the program's datasets. The field name can be changed because the rooms
        // table is read by "IZBA".
        storage::TDbf t("read");
        t.SetFilePath(Tables().toStdString());
        t.SetTableName(table);
        t.ReadOnly = true;
        t.Open();
        std::vector<std::string> names;
        for (t.First(); !t.Eof(); t.Next()) names.push_back(t.FieldByName(field).AsString());
        return names;
    }

    // Appends records: surname and departure ("" for none), arrival a week before.
    void AddStays(const char* table, std::initializer_list<std::pair<const char*, const char*>> rows) {
        // The records go in through a separate dataset, so DM's datasets may be closed or open
        // meanwhile.
        storage::TDbf t("write");
        t.SetFilePath(Tables().toStdString());
        t.SetTableName(table);
        t.Open();
        for (const auto& [surname, departure] : rows) {
            t.Append();
            t.FieldByName("PRIEZVISKO").SetAsString(surname);
            // An empty string leaves both dates blank, which gives a stay without a departure for
            // the deletion tests.
            if (*departure) {
                const platform::TDateTime dd = platform::StrToDate(departure, clock_.Today());
                t.FieldByName("D_DO").SetAsDateTime(dd);
                // A TDateTime counts days, so subtracting 7 gives the arrival: departure 14.6.2013
                // is stored with arrival 7.6.2013.
                t.FieldByName("D_OD").SetAsDateTime(dd - 7);
            }
            if (std::string(table) == "RESERVE.DBF") t.FieldByName("IZBA").SetAsString("1");
            t.Post();
        }
    }

    // Rooms 1 to 3, the second deleted (only marked) as the rooms dialog leaves it.
    void AddRoomsWithOneDeleted() {
        storage::TDbf t("rooms");
        t.SetFilePath(Tables().toStdString());
        t.SetTableName("IZBY.DBF");
        t.Open();
        for (const char* room : {"1", "2", "3"}) {
            t.Append();
            t.FieldByName("IZBA").SetAsString(room);
            t.Post();
        }
        // Locate must find room 2 before Delete, which acts on the current record; without the
        // check a failed search would delete another room. The marked record still takes up its
        // slot, so the table keeps 3 slots until it is packed.
        QVERIFY(t.Locate("IZBA", db::TVariant(std::string("2")), {}));
        t.Delete();
    }

    // The demo guest house, with the reservations' index made by opening the table.
    void FillDemo() {
        tables::FillDemoTables(Tables().toStdString(), clock_.Today());
        // Opening the table and closing it again leaves RESERVE.MDX on disk and the dataset
        // closed. Tests that copy all four files need both.
        DM().TReserve.Open();
        DM().TReserve.Close();
        QVERIFY(QFile::exists(Tables() + "RESERVE.MDX"));
    }

private slots:
    // This runs once, before the first init, and sends the user settings to a temporary folder.
    // Without it, init would clear the real settings of whoever runs the tests, and each backup
    // would write its date there.
    void initTestCase() {
        settingsDir_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_->path());
    }

    void init() {
        // The folder comes first because Tables and Medium build their paths from it. The tables
        // and the cleared settings have to be in place before Start, since the program opens its
        // tables there and shows the stored backup date when it starts.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QDir().mkpath(Tables());
        tables::CreateMissingTables(Tables().toStdString());
        QSettings("Lodgera", "Lodgera").clear();
        // A new object drops recorded calls and also answers left in the queue, which would
        // otherwise answer the questions of the next test.
        dialogs_ = TFakeDialogs();
        faulty_ = std::make_unique<platform::TFaultFileSystem>();
        drives_ = std::make_unique<platform::TFakeDrives>(*faulty_);
        // The fixed drive is present in each test, so the backup and restore tests also show that
        // it is passed over.
        AddDrive('C', TDriveType::Fixed);
        Start();
    }

    void cleanup() {
        // The program goes first because it uses the drives and may hold tables open in the
        // folder, which is removed last.
        objects_.reset();
        drives_.reset();
        dir_.reset();
    }

    // --- Backup -----------------------------------------------------------------------

    void backupAsksForDisketteThenRemovableDriveAndCopiesTheFourFiles() {
        FillDemo();
        AddDrive('A', TDriveType::Removable);
        AddDrive('E', TDriveType::Removable, "STICK");
        AddDrive('K', TDriveType::Removable);  // beyond J: never offered
        // The guest book is opened on purpose: the check at the end shows that the backup has
        // closed it.
        DM().THostia.Open();
        // The answers are taken in the order of the drive letters: No for A, Yes for E. Accepting
        // E ends the questions, so three calls are expected, two questions and the result.
        dialogs_.QueueAnswer(TModalResult::mrNo);
        dialogs_.QueueAnswer(TModalResult::mrYes);
        Choose("Zalohovanie1");

        const auto& calls = dialogs_.Calls();
        QCOMPARE(calls.size(), size_t{3});
        QString floppyFolder = Medium('A');
        // The question shows the folder without its final slash, which Medium adds.
        floppyFolder.chop(1);
        QString stickFolder = Medium('E');
        stickFolder.chop(1);
        QCOMPARE(QString::fromStdString(calls[0].Text), "Vložil si disketu do mechaniky A: ?\n" + floppyFolder);
        QCOMPARE(QString::fromStdString(calls[1].Text), "Zálohovať na disk E: ?\nSTICK (" + stickFolder + ")");
        for (int i : {0, 1}) {
            QCOMPARE(calls[i].Caption, std::string("Zálohovanie"));
            QCOMPARE(calls[i].Icon, platform::TMsgDlgType::Warning);
            QCOMPARE(calls[i].Buttons, platform::mbYes | platform::mbNo);
        }
        QCOMPARE(calls[2].Kind, TFakeDialogs::TKind::ShowMessage);
        QCOMPARE(calls[2].Text, std::string("4 súbory boli uložené na disk E"));
        for (const char* name : SetNames) {
            QVERIFY2(ReadFile(Medium('E') + name) == ReadFile(Tables() + name), name);
            QVERIFY(!QFile::exists(Medium('A') + name));
        }
        QCOMPARE(QDir(Medium('E')).entryList(QDir::Files).size(), 4);  // no temporary file left
        QVERIFY(!DM().THostia.Active());
    }

    void backupDeclinedEndsSilentlyAndWithoutRemovableDriveSaysSo() {
        AddDrive('A', TDriveType::Removable);
        AddDrive('E', TDriveType::Removable);
        DM().THostia.Open();
        dialogs_.QueueAnswer(TModalResult::mrNo);
        dialogs_.QueueAnswer(TModalResult::mrNo);
        Choose("Zalohovanie1");
        // Both drives were offered and declined, and no result message followed.
        QCOMPARE(Texts(TFakeDialogs::TKind::MessageBox).size(), size_t{2});
        QVERIFY(Texts(TFakeDialogs::TKind::ShowMessage).empty());
        QVERIFY(QDir(Medium('E')).isEmpty());
        QVERIFY(DM().THostia.Active());  // nothing copied, nothing closed

        // Without a removable drive the backup says so (the fixed C: is never offered).
        drives_->Remove('A');
        drives_->Remove('E');
        dialogs_.ClearCalls();
        Choose("Zalohovanie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage), std::vector<std::string>{ui::NoRemovableDriveMessage});
        // The message is the only call, so no question was asked about the fixed drive.
        QCOMPARE(dialogs_.Calls().size(), size_t{1});
    }

    void backupReplacesAnOlderBackupAndRemembersTheDay() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        // Every target file exists with other content, so the backup has to replace files and not
        // just create them.
        for (const char* name : SetNames) WriteFile(Medium('E') + name, "an older backup");
        auto* status = Main().findChild<ui::TBackupStatus*>("BackupStatus");
        QVERIFY(status);
        QCOMPARE(status->text(), QString("Posledná záloha: žiadna"));
        QVERIFY(status->Overdue());

        dialogs_.QueueAnswer(TModalResult::mrYes);
        Choose("Zalohovanie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage), std::vector<std::string>{"4 súbory boli uložené na disk E"});
        for (const char* name : SetNames) QVERIFY2(ReadFile(Medium('E') + name) == ReadFile(Tables() + name), name);
        // The same label object is read before and after the command, so it must update without a
        // restart. The settings hold the day in year-month-day form, independent of the form
        // shown.
        QCOMPARE(status->text(), QString("Posledná záloha: 15.6.2016"));
        QVERIFY(!status->Overdue());
        QCOMPARE(QSettings("Lodgera", "Lodgera").value("LastBackup").toString(), QString("2016-06-15"));
    }

    void failedCopyIsNotCounted() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        WriteFile(Medium('E') + "IZBY.DBF", "an older backup");
        // The fault hits only the temporary name under which IZBY.DBF is copied. The other three
        // files succeed, hence "3 súbory", and the older IZBY.DBF must survive with no temporary
        // file left beside it.
        const std::string failing = (Medium('E') + "IZBY.DBF.~cp").toStdString();
        // The name is captured by value because the hook stays in faulty_ after this function has
        // returned.
        faulty_->State().FailFile = [failing](const std::string& path) { return path == failing; };
        dialogs_.QueueAnswer(TModalResult::mrYes);
        Choose("Zalohovanie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage), std::vector<std::string>{"3 súbory boli uložené na disk E"});
        QCOMPARE(ReadFile(Medium('E') + "IZBY.DBF"), QByteArray("an older backup"));
        QVERIFY(!QFile::exists(Medium('E') + "IZBY.DBF.~cp"));
        QVERIFY(!ui::LastBackupDate());  // an incomplete backup is not the last backup
    }

    // --- Status bar -------------------------------------------------------------------

    void statusBarShowsLastBackupInRedWhenOlderThanAWeek() {
        // The cases sit on both sides of the limit: a backup 7 days old is still in time, one 8
        // days old is overdue.
        struct { int daysAgo; bool red; } cases[] = {{0, false}, {7, false}, {8, true}};
        for (const auto& c : cases) {
            // The date is stored first and the program then started anew, so the label must take
            // it from the settings. The old program is destroyed before Start, so two never exist
            // side by side.
            ui::SetLastBackupDate(clock_.Today() - c.daysAgo);
            objects_.reset();
            Start();
            auto* status = Main().findChild<ui::TBackupStatus*>("BackupStatus");
            QVERIFY(Main().statusBar()->isAncestorOf(status));
            QCOMPARE(status->text(),
                     "Posledná záloha: " + QString::fromStdString(platform::DateToStr(clock_.Today() - c.daysAgo)));
            const QImage image = status->grab().toImage();
            bool redText = false;
            for (int y = 0; y < image.height() && !redText; ++y)
                for (int x = 0; x < image.width() && !redText; ++x) {
                    const QColor p = image.pixelColor(x, y);
                    // One clearly red pixel is enough, as the edges of letters are blended with
                    // the background. Black, grey and white cannot match, because red above 180
                    // would come with green and blue above 90.
                    redText = p.red() > 180 && p.green() < 90 && p.blue() < 90;
                }
            QCOMPARE(redText, c.red);
        }
    }

    // --- Restore ----------------------------------------------------------------------

    void restoreFromMediumHoldingOnlyTheGuestBookKeepsTheReplacedFile() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        const QByteArray before = ReadFile(Tables() + "HOSTIA.DBF");
        const QByteArray izby = ReadFile(Tables() + "IZBY.DBF");
        // The backup is taken before NOVÝ is added, so the two versions of the guest book differ
        // and the checks can tell which one lies where.
        QFile::copy(Tables() + "HOSTIA.DBF", Medium('E') + "HOSTIA.DBF");
        AddStays("HOSTIA.DBF", {{"NOVÝ", "14.6.2016"}});  // the working file changes after the backup
        DM().THostia.Open();
        dialogs_.QueueInput("E");
        Choose("Obnovenie1");

        // The name comes from the fixed clock: 15 June 2016, 10:30:00 gives 20160615_103000.
        const QString kept = Tables() + "pred_obnovou_20160615_103000";
        QCOMPARE(dialogs_.Calls()[0].Caption, std::string("Obnovenie zo zálohy"));
        QCOMPARE(dialogs_.Calls()[0].Text, std::string("Disk:"));
        QCOMPARE(dialogs_.Calls()[0].Initial, std::string("A"));
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                 std::vector<std::string>{"1 súbor bol obnovený zo zálohy\n" + kept.toStdString()});
        QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), before);
        QCOMPARE(ReadFile(Tables() + "IZBY.DBF"), izby);
        // Only the file that was replaced is set aside; the other tables had no counterpart on the
        // medium.
        QCOMPARE(QDir(kept).entryList(QDir::Files), QStringList{"HOSTIA.DBF"});
        QVERIFY(ReadFile(kept + "/HOSTIA.DBF") != before);  // the guest book as it was, with NOVÝ
        QVERIFY(!DM().THostia.Active());

        // A second restore in the same second keeps its files in a folder of its own.
        dialogs_.ClearCalls();
        // A small letter is accepted as the same drive. The clock has not moved, so the folder
        // name is already taken and the new one ends in "_2".
        dialogs_.QueueInput("e");
        Choose("Obnovenie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                 std::vector<std::string>{"1 súbor bol obnovený zo zálohy\n" + kept.toStdString() + "_2"});
    }

    void restoreReadsOnlyFromARemovableDriveLetter() {
        FillDemo();
        AddDrive('A', TDriveType::Removable);
        AddDrive('E', TDriveType::Removable);
        // All three drives hold a complete set with false content, so a restore from a wrongly
        // accepted drive would show as a changed HOSTIA.DBF.
        for (char letter : {'A', 'C', 'E'})
            for (const char* name : SetNames) WriteFile(Medium(letter) + name, "not a table");
        // Files that a path typed as the drive would reach if the text were taken as typed.
        for (const char* name : SetNames) WriteFile(Root() + "folder:\\" + name, "not a table");
        const QByteArray hostia = ReadFile(Tables() + "HOSTIA.DBF");
        const std::string folder = (Root() + "folder").toStdString();
        for (const std::string& typed : {std::string("A:"), std::string("C"), std::string("c"), std::string("E "),
                                         std::string(" E"), std::string("EE"), std::string(""), std::string("Z"), folder}) {
            dialogs_.ClearCalls();
            dialogs_.QueueInput(typed);
            Choose("Obnovenie1");
            // The expected reason depends on the length of the text. A single character is taken
            // as a letter and shown as a capital, so "c" gives "Disk C:". Text of any other
            // length, such as "A:", "E " or the empty string, is quoted as typed and refused as no
            // drive letter.
            const std::string why =
                typed.size() == 1 ? "Disk " + std::string(1, static_cast<char>(std::toupper(typed[0]))) +
                                        ": nie je pripojený vymeniteľný disk. Pripojte disk so zálohou a skúste to znova."
                                  : "„" + typed + "“ nie je písmeno disku. Zadajte len písmeno, napríklad E.";
            QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                     std::vector<std::string>{"0 súborov bolo obnovených zo zálohy\n" + why});
            QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), hostia);
        }
        // A refused restore must not leave even an empty folder for replaced files.
        QCOMPARE(QDir(Tables()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});

        // Cancelled: nothing closed, nothing shown.
        DM().THostia.Open();
        dialogs_.ClearCalls();
        dialogs_.QueueInput(std::nullopt);
        Choose("Obnovenie1");
        // The only call is the question about the drive.
        QCOMPARE(dialogs_.Calls().size(), size_t{1});
        QVERIFY(DM().THostia.Active());
    }

    void restoreOfTheReservationsAloneRebuildsTheirIndex() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        const std::string tables = Tables().toStdString();
        // The backup holds the reservations as they were; later ones are added since.
        QFile::copy(Tables() + "RESERVE.DBF", Medium('E') + "RESERVE.DBF");
        const auto backedUp = Surnames("RESERVE.DBF");
        DM().TReserve.Open();
        // These three are posted through DM's dataset, so the index gains their entries too. The
        // backed-up table lacks them, and that makes the pair disagree after the restore.
        for (const char* surname : {"ZEDNÍK", "ADAMEC", "MALÝ"}) {
            DM().TReserve.Append();
            DM().TReserve.FieldByName("D_OD").SetAsDateTime(clock_.Today() + 3);
            DM().TReserve.FieldByName("D_DO").SetAsDateTime(clock_.Today() + 5);
            DM().TReserve.FieldByName("IZBA").SetAsString("1");
            DM().TReserve.FieldByName("PRIEZVISKO").SetAsString(surname);
            DM().TReserve.Post();
        }
        DM().TReserve.Close();
        QVERIFY(IndexProblems(tables).empty());

        // Copying the table alone leaves the newer index beside the older table ...
        const ui::TRestoreResult partial = ui::RestoreBackupSet(DM(), *drives_, "E");
        // RestoreBackupSet is called directly here, because the menu command would also repair the
        // index and hide the state in between.
        QCOMPARE(partial.Count, 1);
        QVERIFY(partial.ReservationsReplaced);
        QVERIFY(!IndexProblems(tables).empty());
        // ... which the check finds and rebuilds; a matching index is left alone.
        QVERIFY(ui::CheckAndRebuildIndexes(DM().TReserve));
        QVERIFY(IndexProblems(tables).empty());
        QVERIFY(!ui::CheckAndRebuildIndexes(DM().TReserve));

        // The command does it after the copy: the reverse case, an index alone.
        QFile::copy(Tables() + "RESERVE.MDX", Medium('E') + "RESERVE.MDX");
        // With the table gone from the medium, the restore replaces the index alone. That index
        // was copied before NOVÁK was added, so it is older than the table.
        QFile::remove(Medium('E') + "RESERVE.DBF");
        AddStays("RESERVE.DBF", {{"NOVÁK", "20.6.2016"}});  // a reservation the kept index lacks
        dialogs_.ClearCalls();
        dialogs_.QueueInput("E");
        Choose("Obnovenie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage).size(), size_t{1});
        QVERIFY(Texts(TFakeDialogs::TKind::ShowMessage)[0].starts_with("1 súbor bol obnovený zo zálohy\n"));
        QVERIFY(IndexProblems(tables).empty());
        // Read in the order of the index: every reservation of the table once.
        DM().TReserve.Open();
        std::vector<std::string> ordered;
        for (DM().TReserve.First(); !DM().TReserve.Eof(); DM().TReserve.Next())
            ordered.push_back(DM().TReserve.FieldByName("PRIEZVISKO").AsString());
        DM().TReserve.Close();
        QCOMPARE(ordered.size(), Surnames("RESERVE.DBF").size());
        // The three reservations added after the backup went with the first restore, and NOVÁK
        // came later, so the table holds the backed-up records and one more.
        QCOMPARE(ordered.size(), backedUp.size() + 1);
    }

    // --- Messages with a count ---------------------------------------------------------

    void countMessagesUseTheSlovakPlural() {
        // The cases stand at the edges of the plural forms: 1 has its own, 2 to 4 share one, and 5
        // takes the same form as 0. The verb and participle change along with the noun.
        const struct {
            int count;
            const char *saved, *restored;
        } cases[] = {
            {0, "0 súborov bolo uložených na disk E", "0 súborov bolo obnovených zo zálohy"},
            {1, "1 súbor bol uložený na disk E", "1 súbor bol obnovený zo zálohy"},
            {2, "2 súbory boli uložené na disk E", "2 súbory boli obnovené zo zálohy"},
            {4, "4 súbory boli uložené na disk E", "4 súbory boli obnovené zo zálohy"},
            {5, "5 súborov bolo uložených na disk E", "5 súborov bolo obnovených zo zálohy"},
        };
        for (const auto& c : cases) {
            QCOMPARE(ui::SavedFilesMessage(c.count, 'E'), std::string(c.saved));
            QCOMPARE(ui::RestoredFilesMessage(c.count), std::string(c.restored));
        }
    }

    // --- Restore that replaces nothing --------------------------------------------------

    void restoreThatReplacesNothingSaysWhy() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        // Drive E is connected but empty, so the letter is accepted and the reason given is the
        // absence of the files.
        dialogs_.QueueInput("E");
        Choose("Obnovenie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                 std::vector<std::string>{"0 súborov bolo obnovených zo zálohy\nNa disku E: nie sú súbory zálohy "
                                          "(HOSTIA.DBF, IZBY.DBF, RESERVE.DBF, RESERVE.MDX)."});

        // The files are there, but not one can be copied.
        for (const char* name : SetNames) QFile::copy(Tables() + name, Medium('E') + name);
        // Every copy fails at its temporary name, so the files are found but none is replaced.
        faulty_->State().FailFile = [](const std::string& path) { return path.ends_with(".~cp"); };
        const QByteArray hostia = ReadFile(Tables() + "HOSTIA.DBF");
        dialogs_.ClearCalls();
        dialogs_.QueueInput("e");
        Choose("Obnovenie1");
        const std::vector<std::string> shown = Texts(TFakeDialogs::TKind::ShowMessage);
        QCOMPARE(shown.size(), size_t{1});
        // Only the beginning is compared, since the message may go on after this sentence.
        QVERIFY2(shown[0].starts_with("0 súborov bolo obnovených zo zálohy\nSúbory zálohy sa nepodarilo skopírovať "
                                      "z disku E:."),
                 shown[0].c_str());
        QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), hostia);
    }

    // A table that another program holds open refuses the whole restore before any file
    // is touched; once the program has gone the same restore replaces all four files.
    void restoreRefusedWhileAnotherProgramHoldsATableOpen() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        for (const char* name : SetNames) QFile::copy(Tables() + name, Medium('E') + name);
        AddStays("HOSTIA.DBF", {{"NOVÝ", "14.6.2016"}});  // the working guest book differs from the backup
        const QByteArray hostia = ReadFile(Tables() + "HOSTIA.DBF");
        {
            // The block limits the life of the other program: leaving it runs the destructor,
            // which waits for the child to end before the second restore.
            TOtherProgram other((Tables() + "RESERVE.DBF").toStdString());
            QVERIFY(other.Holding());
            dialogs_.QueueInput("E");
            Choose("Obnovenie1");
            QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                     std::vector<std::string>{"0 súborov bolo obnovených zo zálohy\nTabuľku RESERVE.DBF má otvorenú iný "
                                              "program. Zatvorte ho a obnovte zálohu znova."});
            // HOSTIA.DBF is not the file held open, and its backup differs, so its unchanged bytes
            // show that the refusal came before any copying.
            QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), hostia);
            QCOMPARE(QDir(Tables()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
            QVERIFY(Texts(TFakeDialogs::TKind::MessageBox).empty());  // no error of the index check
        }
        dialogs_.ClearCalls();
        dialogs_.QueueInput("E");
        Choose("Obnovenie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage).size(), size_t{1});
        QVERIFY(Texts(TFakeDialogs::TKind::ShowMessage)[0].starts_with("4 súbory boli obnovené zo zálohy\n"));
        QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), ReadFile(Medium('E') + "HOSTIA.DBF"));
    }

    // --- Windows after a maintenance command ---------------------------------------------

    // Each command closes the tables; the guest book and the reservations, both shown,
    // list their records again, the calendar is filled, and "Nová" works.
    void shownWindowsShowTheirDataAgainAfterEachCommand() {
        const char* commands[] = {"Zalohovanie1", "Obnovenie1", "Mazaniestarychdat1"};
        for (const char* command : commands) {
            // The framework calls init once per test function, so the loop renews the folder and
            // the program itself. Otherwise a command would start from what the previous one left.
            cleanup();
            init();
            FillDemo();
            AddDrive('E', TDriveType::Removable);
            for (const char* name : SetNames) QFile::copy(Tables() + name, Medium('E') + name);
            Choose("Knihahost1");
            Choose("Rezervcie1");
            auto rows = [&](ui::TDBGrid* grid) { return grid->model()->rowCount(); };
            auto* guests = objects_->HostiaForm->findChild<ui::TDBGrid*>("DBgHostia");
            auto* reservations = objects_->ReserveForm->findChild<ui::TDBGrid*>("DBGridReserve");
            auto* calendar = objects_->ReserveForm->findChild<ui::TStringGrid*>("Grid");
            // The text of all cells is joined into one string, leaving out the first two rows and
            // the first column, so the calendar can be compared as a whole.
            auto letters = [&] {
                QString all;
                for (int row = 2; row < calendar->RowCount(); ++row)
                    for (int col = 1; col < calendar->ColCount(); ++col) all += calendar->Cells(col, row);
                return all;
            };
            const int guestRows = rows(guests), reservationRows = rows(reservations);
            const QString drawn = letters();
            // Without this check, windows that were empty before and after the command would pass
            // the comparisons below.
            QVERIFY(guestRows > 0 && reservationRows > 0 && !drawn.isEmpty());

            dialogs_.QueueAnswer(TModalResult::mrYes);  // the backup's drive
            // Answers for all three commands are queued, and each takes those it asks for: the
            // backup the Yes, the restore "E", the deletion "100" twice. A hundred years back from
            // 2016 is 1916, so the demo records stay and the counts must not change.
            dialogs_.QueueInput(std::string(command) == "Obnovenie1" ? "E" : "100");
            dialogs_.QueueInput("100");
            Choose(command);
            QVERIFY2(!DM().THostia.Exclusive && DM().THostia.Active(), command);
            QCOMPARE(rows(guests), guestRows);
            QCOMPARE(rows(reservations), reservationRows);
            QCOMPARE(letters(), drawn);
            for (const auto& call : dialogs_.Calls()) QVERIFY2(call.Icon != platform::TMsgDlgType::Error, call.Text.c_str());

            QTest::mouseClick(objects_->ReserveForm->findChild<QPushButton*>("BitBtnNova"), Qt::LeftButton);
            QCOMPARE(DM().TReserve.State(), db::dsInsert);
            // The insert started by the button is abandoned, so no unfinished record is pending
            // when the program is taken down.
            DM().TReserve.Cancel();
        }
    }

    // --- Deleting old data ------------------------------------------------------------

    void deletingOldDataWithTheDefaults() {
        // With 3 years the limit is 15.6.2013. STARÝ, one day older, and PRESTUPNÝ go, and so does
        // BEZDÁTUMU, which has no departure; HRANICA lies on the limit and stays. For the
        // reservations 1 year gives 15.6.2015, so only R-STARÁ goes.
        AddStays("HOSTIA.DBF", {{"STARÝ", "14.6.2013"}, {"HRANICA", "15.6.2013"}, {"BEZDÁTUMU", ""},
                                {"NOVŠÍ", "1.1.2016"}, {"PRESTUPNÝ", "28.2.2013"}});
        AddStays("RESERVE.DBF", {{"R-STARÁ", "14.6.2015"}, {"R-HRANICA", "15.6.2015"}, {"R-NOVÁ", "20.6.2016"}});
        AddRoomsWithOneDeleted();
        DM().THostia.Open();
        dialogs_.QueueInput("3");
        dialogs_.QueueInput("1");
        Choose("Mazaniestarychdat1");

        const auto& calls = dialogs_.Calls();
        // Two questions and nothing else: the command ends without a result message.
        QCOMPARE(calls.size(), size_t{2});
        QCOMPARE(calls[0].Caption, std::string("Mazanie starých dát HOSTIA"));
        QCOMPARE(calls[0].Text, std::string("Zmazať z knihy hostí data staršie ako ? rokov"));
        QCOMPARE(calls[0].Initial, std::string("3"));
        QCOMPARE(calls[1].Caption, std::string("Mazanie starých dát RESERVE"));
        QCOMPARE(calls[1].Text, std::string("Zmazať z rezervácií data staršie ako ? rokov"));
        QCOMPARE(calls[1].Initial, std::string("1"));

        QCOMPARE(Surnames("HOSTIA.DBF"), (std::vector<std::string>{"HRANICA", "NOVŠÍ"}));
        // Surnames skips deleted records, so it cannot tell marked ones from removed ones. The
        // slot count can: five records became two, which means that the file itself was shortened.
        QCOMPARE(SlotCount(Tables() + "HOSTIA.DBF"), 2u);  // packed
        QCOMPARE(Surnames("RESERVE.DBF"), (std::vector<std::string>{"R-HRANICA", "R-NOVÁ"}));
        QCOMPARE(SlotCount(Tables() + "RESERVE.DBF"), 2u);
        QVERIFY(IndexProblems(Tables().toStdString()).empty());
        QCOMPARE(Surnames("IZBY.DBF", "IZBA"), (std::vector<std::string>{"1", "3"}));
        QCOMPARE(SlotCount(Tables() + "IZBY.DBF"), 2u);
        for (storage::TDbf* t : {&DM().THostia, &DM().TReserve, &DM().TIzby}) {
            // The tables must end closed and with Exclusive off, or the next Open would ask for
            // sole use and keep other programs out.
            QVERIFY(!t->Active());
            QVERIFY(!t->Exclusive);
        }
    }

    // The limit is 12 × N months back; a 29 February goes to the 28th of a common year.
    void oldDataLimit() {
        struct { const char* years; platform::TDateTime today, limit; } cases[] = {
            {"3", EncodeDate(2016, 6, 15), EncodeDate(2013, 6, 15)},
            {"0", EncodeDate(2016, 6, 15), EncodeDate(2016, 6, 15)},
            {"1", EncodeDate(2016, 2, 29), EncodeDate(2015, 2, 28)},
            {"4", EncodeDate(2016, 2, 29), EncodeDate(2012, 2, 29)},
            {" 2", EncodeDate(2016, 6, 15), EncodeDate(2014, 6, 15)},
        };
        for (const auto& c : cases) QCOMPARE(ui::OldDataLimit(c.years, c.today), c.limit);
        // Two ways of being too large are covered. 99999999 years are 1199999988 months, which fit
        // in 32 bits but lead to no valid date; 2000000000 times 12 is 24000000000, which does not
        // fit. Both must end in a conversion error and not in a wrong limit.
        QVERIFY_THROWS_EXCEPTION(platform::EConvertError, ui::OldDataLimit("99999999", EncodeDate(2016, 6, 15)));
        QVERIFY_THROWS_EXCEPTION(platform::EConvertError, ui::OldDataLimit("2000000000", EncodeDate(2016, 6, 15)));
    }

    void deletingWithZeroYearsKeepsOnlyDeparturesFromToday() {
        AddStays("HOSTIA.DBF", {{"VČERA", "14.6.2016"}, {"DNES", "15.6.2016"}, {"ZAJTRA", "16.6.2016"}});
        AddStays("RESERVE.DBF", {{"R-VČERA", "14.6.2016"}, {"R-DNES", "15.6.2016"}});
        // Zero years put the limit at today, 15.6.2016. Only departures before it are old, so
        // those of yesterday go and those of today stay.
        dialogs_.QueueInput("0");
        dialogs_.QueueInput("0");
        Choose("Mazaniestarychdat1");
        QCOMPARE(Surnames("HOSTIA.DBF"), (std::vector<std::string>{"DNES", "ZAJTRA"}));
        QCOMPARE(Surnames("RESERVE.DBF"), (std::vector<std::string>{"R-DNES"}));
    }

    void cancelledDialogsStillPackTheRooms() {
        AddStays("HOSTIA.DBF", {{"STARÝ", "1.1.2000"}});
        AddStays("RESERVE.DBF", {{"R-STARÁ", "1.1.2000"}});
        AddRoomsWithOneDeleted();

        // Both cancelled.
        Choose("Mazaniestarychdat1");
        // Cancelling the first question does not end the command: the second is still asked, and
        // the rooms are packed after it, from 3 slots to 2.
        QCOMPARE(dialogs_.Calls().size(), size_t{2});
        QCOMPARE(Surnames("HOSTIA.DBF"), std::vector<std::string>{"STARÝ"});
        QCOMPARE(Surnames("RESERVE.DBF"), std::vector<std::string>{"R-STARÁ"});
        QCOMPARE(SlotCount(Tables() + "IZBY.DBF"), 2u);

        // The first cancelled, the second confirmed: old reservations only.
        dialogs_.QueueInput(std::nullopt);
        dialogs_.QueueInput("1");
        Choose("Mazaniestarychdat1");
        QCOMPARE(Surnames("HOSTIA.DBF"), std::vector<std::string>{"STARÝ"});
        QVERIFY(Surnames("RESERVE.DBF").empty());
    }

    void oldStaysAreDeletedAlsoWhenTheFilterHidesThem() {
        AddStays("HOSTIA.DBF", {{"STARÝ", "1.1.2010"}, {"NOVÝ", "1.6.2016"}});
        DM().THostia.SetFilter("DTOS(D_DO) >= '20160101'");
        DM().THostia.SetFiltered(true);
        DM().THostia.Open();
        // This confirms that the filter is at work before the command: the first visible guest is
        // NOVÝ although STARÝ comes first in the table.
        QCOMPARE(DM().THostia.FieldByName("PRIEZVISKO").AsString(), std::string("NOVÝ"));
        dialogs_.QueueInput("3");
        Choose("Mazaniestarychdat1");
        QCOMPARE(Surnames("HOSTIA.DBF"), std::vector<std::string>{"NOVÝ"});
        QVERIFY(!DM().THostia.Filtered());  // the guest book window switches it on again
        // The command switches the filter off but keeps its text, so it can be switched on again
        // unchanged.
        QCOMPARE(DM().THostia.Filter(), std::string("DTOS(D_DO) >= '20160101'"));
    }

    void notAnIntegerEndsTheCommand() {
        AddStays("HOSTIA.DBF", {{"STARÝ", "1.1.2000"}});
        AddRoomsWithOneDeleted();
        dialogs_.QueueInput("x");
        // This answer must stay unused. If the command went on after the error, the second
        // question would take it and the number of calls would grow.
        dialogs_.QueueInput("1");
        Choose("Mazaniestarychdat1");
        const auto& calls = dialogs_.Calls();
        QCOMPARE(calls.size(), size_t{2});  // the first question and the error box
        QCOMPARE(calls[1].Text, std::string("\"x\" is an invalid integer"));
        QCOMPARE(calls[1].Icon, platform::TMsgDlgType::Error);
        QCOMPARE(Surnames("HOSTIA.DBF"), std::vector<std::string>{"STARÝ"});
        QCOMPARE(SlotCount(Tables() + "IZBY.DBF"), 3u);  // the steps after it did not run
    }

    void guestBookHeldByAnotherProgramEndsTheCommand() {
        AddStays("HOSTIA.DBF", {{"STARÝ", "1.1.2000"}});
        AddStays("RESERVE.DBF", {{"R-STARÁ", "1.1.2000"}});
        // The pipes work as in TOtherProgram: one reports that the child has the file open, the
        // other tells it to end.
        int ready[2], release[2];
        QCOMPARE(pipe(ready), 0);
        QCOMPARE(pipe(release), 0);
        const std::string hostia = (Tables() + "HOSTIA.DBF").toStdString();
        const pid_t child = fork();
        if (child == 0) {
            // Another program with the guest book open for writing.
            auto file = platform::DefaultFileSystem().Open(hostia, platform::TFileAccess::ReadWrite,
                                                           platform::TFileShare::DenyNone, false);
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
            // As in TOtherProgram, the child leaves without running exit handlers that belong to
            // the test process.
            _exit(0);
        }
        char c;
        // Without this wait the command could run before the child has opened the guest book, and
        // the test would depend on timing.
        QCOMPARE(read(ready[0], &c, 1), ssize_t{1});
        dialogs_.QueueInput("3");
        dialogs_.QueueInput("1");
        Choose("Mazaniestarychdat1");
        (void)!write(release[1], &c, 1);
        int status = 0;
        // The child must have ended, and its file be closed, before the guest book is opened again
        // below.
        waitpid(child, &status, 0);
        for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

        const auto& calls = dialogs_.Calls();
        // The calls are the first question and the error box. The question about the reservations
        // is not reached, so R-STARÁ stays although "1" was queued for it.
        QCOMPARE(calls.size(), size_t{2});
        QCOMPARE(calls[1].Icon, platform::TMsgDlgType::Error);
        QVERIFY2(calls[1].Text.find("HOSTIA.DBF") != std::string::npos, calls[1].Text.c_str());
        QVERIFY(!DM().THostia.Active());
        // Exclusive must be off again even though the exclusive opening failed; the plain Open at
        // the end depends on it.
        QVERIFY(!DM().THostia.Exclusive);
        QCOMPARE(Surnames("RESERVE.DBF"), std::vector<std::string>{"R-STARÁ"});
        // Once the other program has gone, the guest book opens as usual.
        DM().THostia.Open();
        QCOMPARE(DM().THostia.FieldByName("PRIEZVISKO").AsString(), std::string("STARÝ"));
    }

private:
    // Unlike dir_, this folder is kept for all the tests, because the settings path is set only
    // once; init clears the values in between.
    std::unique_ptr<QTemporaryDir> settingsDir_;
};

LODGERA_QT_TEST(TMaintenanceTest, MakeShellApplication);

#include "maintenance_test.moc"
