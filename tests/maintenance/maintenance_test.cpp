// Backup, restore and deleting old data, run from the main window's menu over real tables
// in a temporary folder, with drives as folders, fake dialogs and a fixed clock.
#include <QAction>
#include <QDir>
#include <QCryptographicHash>
#include <QProcess>
#include <QPushButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include "app/Application.h"
#include "app/Lodgera1.h"
#include "app/Startup.h"
#include "datamodule/LodgeraDM.h"
#include "dbctrls/DBGrid.h"
#include "guestbook/Hostia.h"
#include "reservations/Reserve.h"
#include "maintenance/Backup.h"
#include "maintenance/BackupSettings.h"
#include "maintenance/BackupStatus.h"
#include "maintenance/DeleteOldData.h"
#include "maintenance/FileCount.h"
#include "maintenance/FolderBackup.h"
#include "maintenance/IndexCheck.h"
#include "maintenance/LastBackup.h"
#include "maintenance/Restore.h"
#include "maintenance/TableCopy.h"
#include "platform/convert.h"
#include "platform/fake_clipboard.h"
#include "platform/fake_dialogs.h"
#include "platform/fake_drives.h"
#include "platform/filedialogs.h"
#include "platform/fault_file.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/index/dbf_idxfile.h"
#include "tests/common/ShellApplication.h"
#include "tests/common/qt_test_runner.h"
#include "tools/demodata.h"
#include "tools/tablelayouts.h"

using namespace lodgera;
using platform::EncodeDate;
using platform::TDriveType;
using platform::TFakeDialogs;
using platform::TModalResult;

namespace {

// The order matters: the folder backup test compares entry i of the manifest with name i here and
// expects a record count for indexes 0 to 2, the tables, and none for index 3, the index file.
const char* const SetNames[] = {"HOSTIA.DBF", "IZBY.DBF", "RESERVE.DBF", "RESERVE.MDX"};

// A file that is missing or can't be opened reads as an empty array, just like an empty file.
// Tests that must tell the two apart ask QFile::exists as well.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content of the file; its folder must exist already. QVERIFY returns from the
// function it stands in, so a failed open ends this helper and marks the test failed, but the
// calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Record slots of a table file, deleted ones included: header bytes 4..7, little-endian.
quint32 SlotCount(const QString& path) {
    // The bytes 05 01 00 00 give 5 + 1 * 256 = 261. The casts to quint8 keep a byte above 127 from
    // being sign-extended where char is signed, and the quint32 on the last one keeps the shift by
    // 24 out of the sign bit of an int.
    const QByteArray h = ReadFile(path);
    // A missing or cut-short file counts as having no records, because its header can't be read up
    // to byte 7.
    if (h.size() < 8) return 0;
    return quint8(h[4]) | quint8(h[5]) << 8 | quint8(h[6]) << 16 | quint32(quint8(h[7])) << 24;
}

// Problems that the reservations' index files report against their table.
std::vector<std::string> IndexProblems(const std::string& folder) {
    // Works on a table object of its own, so the data module's tables keep their state. It is
    // opened read-only because a check must not alter the files that the tests compare.
    storage::TDbf t("check");
    t.SetFilePath(folder);
    t.SetTableName("RESERVE.DBF");
    t.ReadOnly = true;
    t.Open();
    std::vector<std::string> problems;
    // The list may hold other kinds of index file, which the cast skips. A table without such an
    // index also gives an empty result, so empty means "no problem reported" and doesn't prove
    // that an index exists.
    for (auto& f : t.DbfFile()->IndexFiles())
        if (auto* x = dynamic_cast<storage::TIndexFile*>(f.get()))
            for (const std::string& p : x->Check(5)) problems.push_back(p);
    return problems;
}

// Another program that holds a file open for writing (shared) until it is released.
class TOtherProgram {
public:
    // Forks a child that opens the file, reports through ready_ and then blocks on release_. The
    // constructor returns only after that report, so the caller can rely on the file being open as
    // soon as Holding() is true.
    explicit TOtherProgram(const std::string& path) {
        // Without both pipes no child is started: child_ stays -1 and holding_ false, so Holding()
        // reports the failure and Release() does nothing.
        if (pipe(ready_) != 0 || pipe(release_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            // The handle lives in this block until _exit, and the open handle is what the parent's
            // commands run into. The byte is written after Open has returned, so it can't announce
            // a file that is not open yet.
            auto file = platform::DefaultFileSystem().Open(path, platform::TFileAccess::ReadWrite,
                                                           platform::TFileShare::DenyNone, false);
            char c = 1;
            (void)!write(ready_[1], &c, 1);
            (void)!read(release_[0], &c, 1);
            // _exit ends the child at once, without the exit handlers and buffered output it
            // inherited from the test process, which would otherwise run or appear twice.
            _exit(0);
        }
        char c;
        // Blocks until the child's byte arrives.
        holding_ = read(ready_[0], &c, 1) == 1;
    }
    ~TOtherProgram() { Release(); }
    // A copy would share the child and the descriptors, so both objects would wait for the same
    // process and close the same descriptors.
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;

    bool Holding() const { return holding_; }
    // Can be called early and again by the destructor: child_ is set to 0 after the first call,
    // and the guard returns for 0 and for the -1 of a child that was never started.
    void Release() {
        if (child_ <= 0) return;
        char c = 0;
        (void)!write(release_[1], &c, 1);
        int status = 0;
        // Waiting for the exit, not just sending the byte, guarantees that the system has closed
        // the child's file when Release() returns. It also keeps the child from staying behind as
        // a zombie.
        waitpid(child_, &status, 0);
        child_ = 0;
        // The parent keeps both ends of both pipes open until here, so the four descriptors are
        // closed together once nobody reads or writes them.
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    // -1 before a child is started, its process id while it runs, and 0 once it has been released.
    pid_t child_ = -1;
    bool holding_ = false;
};

}  // namespace

// Each test gets a fresh program from init(), queues the answers for the dialogs it expects,
// chooses a menu command and then compares the recorded dialog calls and the files on disk.
// Answers must be queued before the command, because it runs to its end inside Choose() and takes
// them on the way. The members are declared so that the program, which uses the drives, the file
// system and the folder, is destroyed before them.
class TMaintenanceTest : public QObject {
    Q_OBJECT

    TFakeDialogs dialogs_;
    // Not among the arguments of StartUp; Start() hands it to the main window afterwards, so it
    // has to be set again each time the program is started.
    platform::TFakeFileDialogs fileDialogs_;
    platform::TFakeClipboard clipboard_;
    // 15 June 2016, 10:30:00.
    platform::TFakeClock clock_{EncodeDate(2016, 6, 15) + 10.5 / 24};
    // Holds the tables, the folders that play the drives and the backups folder. Resetting it
    // deletes the whole tree, so a test leaves nothing for the next one.
    std::unique_ptr<QTemporaryDir> dir_;
    // The file system beneath the fake drives. It works normally until a test sets
    // State().FailFile, whose function picks the paths on which operations fail.
    std::unique_ptr<platform::TFaultFileSystem> faulty_;
    std::unique_ptr<platform::TFakeDrives> drives_;
    std::unique_ptr<ui::TApplicationObjects> objects_;

    // The path helpers end in a slash, so a file name can be appended directly. Tests that compare
    // a folder shown in a message cut that slash off first.
    QString Root() const { return dir_->path() + "/"; }
    QString Tables() const { return Root() + "tables/"; }
    QString Medium(char letter) const { return Root() + "drive" + letter + "/"; }
    ui::TDM& DM() { return *objects_->DM; }
    ui::TLodgera1Form& Main() { return *objects_->Lodgera1Form; }

    // The folder is made before the drive is registered, so an added drive is an empty, readable
    // medium. 'E' becomes the folder "driveE/" under the root.
    void AddDrive(char letter, TDriveType type, const QString& label = {}) {
        QDir().mkpath(Medium(letter));
        drives_->Add(letter, type, Medium(letter).toStdString(), label.toStdString());
    }

    // Starts the program over the tables folder (drives added before or after).
    void Start() {
        // The program gets a plain pointer to the drives, which stay owned by the test. That is
        // why drives added or removed after the start are seen by the next command.
        objects_ = ui::StartUp(*ui::App(), {.Dialogs = dialogs_,
                                              .Clock = clock_,
                                              .Clipboard = clipboard_,
                                              .TablesFolder = Tables().toStdString(),
                                              .Drives = drives_.get()});
        // The status bar test grabs pixels and others click buttons, so the window must be on
        // screen first. If it isn't in time, this returns before the file dialogs are replaced.
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
        Main().SetFileDialogs(fileDialogs_);
    }

    // Chooses a menu command from the event loop, so that an error reaches the error box.
    // The action's signal is emitted directly: an error unwinding through QAction::activate
    // leaves its guard pointer behind, which the leak checker reports.
    void Choose(const char* action) {
        // Emitting the signal skips what QAction::trigger() does: a disabled action still runs and
        // a checkable one is not toggled. Tests of a checkable item call trigger() themselves.
        auto* a = Main().findChild<QAction*>(action);
        QVERIFY2(a, action);
        bool ran = false;
        QTimer::singleShot(0, a, [&] {
            // Set before the signal, because an error thrown by the command leaves the lambda at
            // once. Set afterwards, the flag would stay false and the wait below would fail in the
            // tests that expect an error box.
            ran = true;
            emit a->triggered();
        });
        // Runs the event loop until the timer has fired. The command runs within that one event,
        // so when the wait ends it has finished, dialogs included.
        QTRY_VERIFY(ran);
        // Lets events that the command posted, such as repaints and model updates, take effect
        // before the test looks at the windows.
        QCoreApplication::processEvents();
    }

    // Returns the texts in the order in which the dialogs appeared. A test can therefore check one
    // kind of dialog without depending on the others shown in between.
    std::vector<std::string> Texts(TFakeDialogs::TKind kind) const {
        std::vector<std::string> texts;
        for (const auto& c : dialogs_.Calls())
            if (c.Kind == kind) texts.push_back(c.Text);
        return texts;
    }

    // The surnames of the live records of a table, in physical order.
    std::vector<std::string> Surnames(const char* table, const char* field = "PRIEZVISKO") {
        // Reads through a table object of its own, so the data module's cursor, filter and open
        // state are not disturbed. With another field name it lists other tables too, for example
        // the rooms by IZBA.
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
        // Writes through a separate table object and closes it when it goes out of scope, so the
        // rows are on disk before the command under test starts.
        storage::TDbf t("write");
        t.SetFilePath(Tables().toStdString());
        t.SetTableName(table);
        t.Open();
        for (const auto& [surname, departure] : rows) {
            t.Append();
            t.FieldByName("PRIEZVISKO").SetAsString(surname);
            // Tests the first character, so "" leaves both dates blank. "14.6.2016" gives a
            // departure on 14 June and an arrival on 7 June.
            if (*departure) {
                const platform::TDateTime dd = platform::StrToDate(departure, clock_.Today());
                t.FieldByName("D_DO").SetAsDateTime(dd);
                t.FieldByName("D_OD").SetAsDateTime(dd - 7);
            }
            // Reservations also get a room; the guest book rows are left without one.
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
        // The delete acts on the current record, so the search must have succeeded first;
        // otherwise another room would be marked. The file still has three slots afterwards, which
        // lets tests tell a packed table (2) from an untouched one (3).
        QVERIFY(t.Locate("IZBA", db::TVariant(std::string("2")), {}));
        t.Delete();
    }

    // The demo guest house, with the reservations' index made by opening the table.
    void FillDemo() {
        tables::FillDemoTables(Tables().toStdString(), clock_.Today());
        // FillDemoTables writes the tables; the index file appears when the reservations are first
        // opened. Without this step the set would have three files and the tests that count four
        // would fail. The table is closed again so that tests start with it closed.
        DM().TReserve.Open();
        DM().TReserve.Close();
        QVERIFY(QFile::exists(Tables() + "RESERVE.MDX"));
    }

    // --- Backups to a folder --------------------------------------------------------

    QString Backups() const { return Root() + "backups/"; }
    QString SetAt(const QString& name) const { return Backups() + name + "/"; }
    // One day is 86400 seconds, so 10:30:00 becomes 10:30:01. Set folders and the folders of
    // replaced files are named to the second, so a test that makes several has to move the clock
    // between them.
    void NextSecond() { clock_.Set(clock_.Now() + 1.0 / 86400); }

    // "Zálohovanie do priečinka…" with the folder chosen in the folder dialog.
    void BackUpToFolder() {
        // Safe to repeat, since mkpath accepts an existing folder. The folder must exist because
        // the dialog's answer names it as already chosen.
        QDir().mkpath(Backups());
        fileDialogs_.QueueFileName(Backups().toStdString());
        Choose("Zalohovaniedopriecinka1");
    }

    // "Obnovenie z priečinka…" with the folder chosen and the row of the list chosen.
    void RestoreFromFolder(std::optional<std::size_t> row) {
        // Rows count from 0 with the newest set first; std::nullopt stands for cancelling the
        // list. The folder is asked for before the list, and both answers are queued up front.
        fileDialogs_.QueueFileName(Backups().toStdString());
        dialogs_.QueueChoice(row);
        Choose("Obnoveniezpriecinka1");
    }

    // The rows of the last list shown.
    std::vector<std::vector<std::string>> ListedRows() const {
        // Searches from the end, so earlier lists of the same test are passed over. The result is
        // empty if no list was shown at all.
        for (auto c = dialogs_.Calls().rbegin(); c != dialogs_.Calls().rend(); ++c)
            if (c->Kind == TFakeDialogs::TKind::ChooseRow) return c->List.Rows;
        return {};
    }

    QStringList SetFolders() const {
        // The names carry date and time in fixed-width digits, so sorting by name puts the oldest
        // set first, the reverse of the order in the restore list.
        return QDir(Backups()).entryList({"Lodgera_*"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    QJsonObject Manifest(const QString& set) const {
        // The set's path must end in a slash. A missing or unreadable manifest gives an empty
        // object, whose values compare as empty strings and zero sizes, so the comparisons fail
        // without a crash.
        return QJsonDocument::fromJson(ReadFile(set + "manifest.json")).object();
    }

    // Runs `dbftool check` on a table; its output, with the exit status.
    static std::pair<int, QString> DbftoolCheck(const QString& table) {
        QProcess check;
        // DBFTOOL is a macro with the path of the tool, set outside this source. Both output
        // streams are joined so that a failed check can be printed with its reason.
        check.start(DBFTOOL, {"check", table});
        check.waitForFinished(30000);
        return {check.exitCode(), QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        // Sends the settings to a temporary folder before the program creates any QSettings,
        // because setPath doesn't affect objects that exist already. The user's own settings are
        // neither read nor changed.
        settingsDir_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_->path());
    }

    void init() {
        // The order counts: tables, cleared settings and drives must be in place before Start(),
        // which opens the program over them. Some tests call cleanup() and init() themselves to
        // get a fresh program for each case of a loop.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QDir().mkpath(Tables());
        tables::CreateMissingTables(Tables().toStdString());
        // The settings folder is shared by the whole run, so the last backup's date, the backup
        // folder and the number of sets kept would carry over from the previous test without this.
        QSettings("Lodgera", "Lodgera").clear();
        // Assigned in place, so the object keeps its address; this drops the recorded calls and
        // the answers that the previous test left in the queues.
        dialogs_ = TFakeDialogs();
        fileDialogs_ = platform::TFakeFileDialogs();
        clock_.Set(EncodeDate(2016, 6, 15) + 10.5 / 24);
        faulty_ = std::make_unique<platform::TFaultFileSystem>();
        // The drives refer to the file system made just above, so it has to be created first.
        drives_ = std::make_unique<platform::TFakeDrives>(*faulty_);
        // Present in each test, so that any command offering or accepting a fixed drive would show
        // up as an unexpected dialog or a replaced file.
        AddDrive('C', TDriveType::Fixed);
        Start();
    }

    void cleanup() {
        // The program goes first, because it holds the drives' pointer and may have tables open in
        // the folder. The folder goes last and takes the files with it.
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
        // Opened so that the last line of the test can show that the backup closed it.
        DM().THostia.Open();
        // The two answers go to A: and E: in that order. K: gets none; the count of three calls
        // below shows that no question was asked for it.
        dialogs_.QueueAnswer(TModalResult::mrNo);
        dialogs_.QueueAnswer(TModalResult::mrYes);
        Choose("Zalohovanie1");

        const auto& calls = dialogs_.Calls();
        QCOMPARE(calls.size(), size_t{3});
        // The question names the folder without its trailing slash, so the slash is cut off before
        // comparing.
        QString floppyFolder = Medium('A');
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
            // The declined diskette must not get a single file.
            QVERIFY(!QFile::exists(Medium('A') + name));
        }
        QCOMPARE(QDir(Medium('E')).entryList(QDir::Files).size(), 4);  // no temporary file left
        QVERIFY(!DM().THostia.Active());
    }

    void backupDeclinedEndsSilentlyAndWithoutRemovableDriveSaysSo() {
        // Both drives are declined, so the command runs out of drives to ask about. It must then
        // end without a message and without having closed the tables.
        AddDrive('A', TDriveType::Removable);
        AddDrive('E', TDriveType::Removable);
        DM().THostia.Open();
        dialogs_.QueueAnswer(TModalResult::mrNo);
        dialogs_.QueueAnswer(TModalResult::mrNo);
        Choose("Zalohovanie1");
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
        QCOMPARE(dialogs_.Calls().size(), size_t{1});
    }

    void backupReplacesAnOlderBackupAndRemembersTheDay() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        // Different content under the same names makes sure that the comparison below can pass
        // only if the files were really replaced.
        for (const char* name : SetNames) WriteFile(Medium('E') + name, "an older backup");
        auto* status = Main().findChild<ui::TBackupStatus*>("BackupStatus");
        QVERIFY(status);
        QCOMPARE(status->text(), QString("Posledná záloha: žiadna"));
        // No backup at all counts as overdue, the same as one that is too old.
        QVERIFY(status->Overdue());

        dialogs_.QueueAnswer(TModalResult::mrYes);
        Choose("Zalohovanie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage), std::vector<std::string>{"4 súbory boli uložené na disk E"});
        for (const char* name : SetNames) QVERIFY2(ReadFile(Medium('E') + name) == ReadFile(Tables() + name), name);
        // The label was looked up before the backup and is read again here, so it must have
        // updated itself without a restart.
        QCOMPARE(status->text(), QString("Posledná záloha: 15.6.2016"));
        QVERIFY(!status->Overdue());
        QCOMPARE(QSettings("Lodgera", "Lodgera").value("LastBackup").toString(), QString("2016-06-15"));
    }

    void failedCopyIsNotCounted() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        WriteFile(Medium('E') + "IZBY.DBF", "an older backup");
        // A file is first written under its name plus ".~cp". Failing just that path makes one
        // copy of the four break off, while the older IZBY.DBF on the medium is not touched by the
        // fault.
        const std::string failing = (Medium('E') + "IZBY.DBF.~cp").toStdString();
        faulty_->State().FailFile = [failing](const std::string& path) { return path == failing; };
        dialogs_.QueueAnswer(TModalResult::mrYes);
        Choose("Zalohovanie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage), std::vector<std::string>{"3 súbory boli uložené na disk E"});
        // The older backup of the failed file survives, because the finished copy would have
        // replaced it only at the end.
        QCOMPARE(ReadFile(Medium('E') + "IZBY.DBF"), QByteArray("an older backup"));
        QVERIFY(!QFile::exists(Medium('E') + "IZBY.DBF.~cp"));
        QVERIFY(!ui::LastBackupDate());  // an incomplete backup is not the last backup
    }

    // --- Status bar -------------------------------------------------------------------

    void statusBarShowsLastBackupInRedWhenOlderThanAWeek() {
        // Both sides of the limit: with today at 15 June, a backup of 8 June (7 days) is still in
        // the normal colour and one of 7 June (8 days) is red.
        struct { int daysAgo; bool red; } cases[] = {{0, false}, {7, false}, {8, true}};
        for (const auto& c : cases) {
            ui::SetLastBackupDate(clock_.Today() - c.daysAgo);
            // The program is started again so that the label is built from the stored date, as
            // after a real start.
            objects_.reset();
            Start();
            auto* status = Main().findChild<ui::TBackupStatus*>("BackupStatus");
            QVERIFY(Main().statusBar()->isAncestorOf(status));
            QCOMPARE(status->text(),
                     "Posledná záloha: " + QString::fromStdString(platform::DateToStr(clock_.Today() - c.daysAgo)));
            // Checks the drawn pixels and not a colour property, so a style that overrides the
            // colour would be noticed.
            const QImage image = status->grab().toImage();
            bool redText = false;
            for (int y = 0; y < image.height() && !redText; ++y)
                for (int x = 0; x < image.width() && !redText; ++x) {
                    const QColor p = image.pixelColor(x, y);
                    // The wide margins accept the blended edges of red letters, while black or
                    // grey text, whose three channels are about equal, can't pass. One such pixel
                    // is enough and ends both loops.
                    redText = p.red() > 180 && p.green() < 90 && p.blue() < 90;
                }
            QCOMPARE(redText, c.red);
        }
    }

    // --- Restore ----------------------------------------------------------------------

    void restoreFromMediumHoldingOnlyTheGuestBookKeepsTheReplacedFile() {
        FillDemo();
        AddDrive('E', TDriveType::Removable);
        // The bytes that the restore must bring back, taken before the guest book is changed
        // below.
        const QByteArray before = ReadFile(Tables() + "HOSTIA.DBF");
        const QByteArray izby = ReadFile(Tables() + "IZBY.DBF");
        QFile::copy(Tables() + "HOSTIA.DBF", Medium('E') + "HOSTIA.DBF");
        AddStays("HOSTIA.DBF", {{"NOVÝ", "14.6.2016"}});  // the working file changes after the backup
        DM().THostia.Open();
        dialogs_.QueueChoice(0);  // E: from the list of removable drives
        Choose("Obnovenie1");

        // Named after the fixed clock, 15 June 2016 at 10:30:00.
        const QString kept = Tables() + "pred_obnovou_20160615_103000";
        QCOMPARE(dialogs_.Calls()[0].Kind, TFakeDialogs::TKind::ChooseRow);
        QCOMPARE(dialogs_.Calls()[0].Caption, std::string("Obnovenie zo zálohy"));
        QCOMPARE(dialogs_.Calls()[0].Text, std::string("Disk so zálohou:"));
        QString folderE = Medium('E');
        folderE.chop(1);
        // One row for each removable drive with letter, label and folder, then a last row for
        // typing a letter. The fixed C: is not in the list.
        QCOMPARE(dialogs_.Calls()[0].List.Rows,
                 (std::vector<std::vector<std::string>>{{"E:", "", folderE.toStdString()},
                                                        {"Iný…", "", "zadať písmeno disku"}}));
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                 std::vector<std::string>{"1 súbor bol obnovený zo zálohy\n" + kept.toStdString()});
        QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), before);
        QCOMPARE(ReadFile(Tables() + "IZBY.DBF"), izby);
        // Just the replaced file is kept; the files that the medium lacked stay in the tables
        // folder and are not copied.
        QCOMPARE(QDir(kept).entryList(QDir::Files), QStringList{"HOSTIA.DBF"});
        QVERIFY(ReadFile(kept + "/HOSTIA.DBF") != before);  // the guest book as it was, with NOVÝ
        QVERIFY(!DM().THostia.Active());

        // A second restore in the same second keeps its files in a folder of its own.
        dialogs_.ClearCalls();
        // With one removable drive the list has E: at row 0 and "Iný…" at row 1. The letter is
        // typed in lower case to show that it is accepted too.
        dialogs_.QueueChoice(1);  // "Iný…": the letter typed
        dialogs_.QueueInput("e");
        Choose("Obnovenie1");
        QCOMPARE(dialogs_.Calls()[1].Kind, TFakeDialogs::TKind::InputQuery);
        QCOMPARE(dialogs_.Calls()[1].Text, std::string("Disk:"));
        QCOMPARE(dialogs_.Calls()[1].Initial, std::string("A"));
        // The clock has not moved, so the folder name is taken already. The suffix _2 keeps the
        // files saved by the first restore from being overwritten.
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                 std::vector<std::string>{"1 súbor bol obnovený zo zálohy\n" + kept.toStdString() + "_2"});
    }

    void restoreReadsOnlyFromARemovableDriveLetter() {
        FillDemo();
        AddDrive('A', TDriveType::Removable);
        AddDrive('E', TDriveType::Removable);
        // Files with the right names lie on each drive, the fixed one included. If a wrong entry
        // were accepted, the guest book would turn into this text and the comparison in the loop
        // would fail.
        for (char letter : {'A', 'C', 'E'})
            for (const char* name : SetNames) WriteFile(Medium(letter) + name, "not a table");
        // Files that a path typed as the drive would reach if the text were taken as typed.
        for (const char* name : SetNames) WriteFile(Root() + "folder:\\" + name, "not a table");
        const QByteArray hostia = ReadFile(Tables() + "HOSTIA.DBF");
        const std::string folder = (Root() + "folder").toStdString();
        // Two groups: "C", "c" and "Z" are single letters without a removable drive behind them,
        // while "A:", "E ", " E", "EE", the empty text and the path are not a single letter, even
        // where they contain one that exists.
        for (const std::string& typed : {std::string("A:"), std::string("C"), std::string("c"), std::string("E "),
                                         std::string(" E"), std::string("EE"), std::string(""), std::string("Z"), folder}) {
            dialogs_.ClearCalls();
            // A: and E: take rows 0 and 1, so the entry for typing a letter is row 2.
            dialogs_.QueueChoice(2);  // "Iný…"
            dialogs_.QueueInput(typed);
            Choose("Obnovenie1");
            // The length alone picks the expected message. For "c" the letter is shown in upper
            // case, "Disk C:"; the other texts are quoted exactly as typed, spaces included.
            const std::string why =
                typed.size() == 1 ? "Disk " + std::string(1, static_cast<char>(std::toupper(typed[0]))) +
                                        ": nie je pripojený vymeniteľný disk. Pripojte disk so zálohou a skúste to znova."
                                  : "„" + typed + "“ nie je písmeno disku. Zadajte len písmeno, napríklad E.";
            QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                     std::vector<std::string>{"0 súborov bolo obnovených zo zálohy\n" + why});
            QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), hostia);
        }
        // Not one of the refused entries may leave behind a folder for replaced files.
        QCOMPARE(QDir(Tables()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});

        // Cancelled: nothing closed, nothing shown.
        DM().THostia.Open();
        dialogs_.ClearCalls();
        dialogs_.QueueInput(std::nullopt);
        Choose("Obnovenie1");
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
        // Added through the data module's table, whose index is updated along with each post. The
        // working index therefore knows three reservations that the copy on the medium lacks.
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
        QCOMPARE(partial.Count, 1);
        QVERIFY(partial.ReservationsReplaced);
        QVERIFY(!IndexProblems(tables).empty());
        // ... which the check finds and rebuilds; a matching index is left alone.
        QVERIFY(ui::CheckAndRebuildIndexes(DM().TReserve));
        QVERIFY(IndexProblems(tables).empty());
        QVERIFY(!ui::CheckAndRebuildIndexes(DM().TReserve));

        // The command does it after the copy: the reverse case, an index alone.
        QFile::copy(Tables() + "RESERVE.MDX", Medium('E') + "RESERVE.MDX");
        QFile::remove(Medium('E') + "RESERVE.DBF");
        AddStays("RESERVE.DBF", {{"NOVÁK", "20.6.2016"}});  // a reservation the kept index lacks
        dialogs_.ClearCalls();
        dialogs_.QueueChoice(1);  // "Iný…"
        dialogs_.QueueInput("E");
        Choose("Obnovenie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage).size(), size_t{1});
        QVERIFY(Texts(TFakeDialogs::TKind::ShowMessage)[0].starts_with("1 súbor bol obnovený zo zálohy\n"));
        QVERIFY(IndexProblems(tables).empty());
        // Read in the order of the index: every reservation of the table once.
        DM().TReserve.Open();
        // Reading in index order shows whether the rebuild worked: with the stale index NOVÁK
        // would be missing from the list. The expected size is the number of reservations backed
        // up plus that one.
        std::vector<std::string> ordered;
        for (DM().TReserve.First(); !DM().TReserve.Eof(); DM().TReserve.Next())
            ordered.push_back(DM().TReserve.FieldByName("PRIEZVISKO").AsString());
        DM().TReserve.Close();
        QCOMPARE(ordered.size(), Surnames("RESERVE.DBF").size());
        QCOMPARE(ordered.size(), backedUp.size() + 1);
    }

    // --- Messages with a count ---------------------------------------------------------

    void countMessagesUseTheSlovakPlural() {
        // Slovak has three forms: singular for 1, one plural for 2 to 4 and another for 0 and from
        // 5 on. The cases stand on both sides of each change, with 4 and 5 next to each other.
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
        // The medium is empty here, so the message must list the names that were looked for.
        dialogs_.QueueChoice(1);  // "Iný…"
        dialogs_.QueueInput("E");
        Choose("Obnovenie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                 std::vector<std::string>{"0 súborov bolo obnovených zo zálohy\nNa disku E: nie sú súbory zálohy "
                                          "(HOSTIA.DBF, IZBY.DBF, RESERVE.DBF, RESERVE.MDX)."});

        // The files are there, but not one can be copied.
        for (const char* name : SetNames) QFile::copy(Tables() + name, Medium('E') + name);
        // Fails each temporary copy, whatever its folder, so all four files are found and none
        // gets through. The reason shown must differ from that of an empty medium.
        faulty_->State().FailFile = [](const std::string& path) { return path.ends_with(".~cp"); };
        const QByteArray hostia = ReadFile(Tables() + "HOSTIA.DBF");
        dialogs_.ClearCalls();
        dialogs_.QueueChoice(1);  // "Iný…"
        dialogs_.QueueInput("e");
        Choose("Obnovenie1");
        const std::vector<std::string> shown = Texts(TFakeDialogs::TKind::ShowMessage);
        QCOMPARE(shown.size(), size_t{1});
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
            // Lives until the end of the block, whose destructor call releases the file, so the
            // second restore below meets no other program.
            TOtherProgram other((Tables() + "RESERVE.DBF").toStdString());
            QVERIFY(other.Holding());
            dialogs_.QueueChoice(1);  // "Iný…"
            dialogs_.QueueInput("E");
            Choose("Obnovenie1");
            QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                     std::vector<std::string>{"0 súborov bolo obnovených zo zálohy\nTabuľku RESERVE.DBF má otvorenú iný "
                                              "program. Zatvorte ho a obnovte zálohu znova."});
            // RESERVE.DBF is the table held, yet the guest book must be unchanged too. This shows
            // that all tables are checked before the first copy, so no mixed set can arise.
            QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), hostia);
            QCOMPARE(QDir(Tables()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
            QVERIFY(Texts(TFakeDialogs::TKind::MessageBox).empty());  // no error of the index check
        }
        dialogs_.ClearCalls();
        dialogs_.QueueChoice(1);  // "Iný…"
        dialogs_.QueueInput("E");
        Choose("Obnovenie1");
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage).size(), size_t{1});
        QVERIFY(Texts(TFakeDialogs::TKind::ShowMessage)[0].starts_with("4 súbory boli obnovené zo zálohy\n"));
        // The working guest book had an extra record, so equal bytes prove that the copy really
        // happened.
        QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), ReadFile(Medium('E') + "HOSTIA.DBF"));
    }

    // --- Windows after a maintenance command ---------------------------------------------

    // Each command closes the tables; the guest book and the reservations, both shown,
    // list their records again, the calendar is filled, and "Nová" works.
    void shownWindowsShowTheirDataAgainAfterEachCommand() {
        const char* commands[] = {"Zalohovanie1", "Obnovenie1", "Mazaniestarychdat1"};
        for (const char* command : commands) {
            // Builds a new program for each command, so that no command inherits closed tables or
            // open windows from the one before.
            cleanup();
            init();
            FillDemo();
            AddDrive('E', TDriveType::Removable);
            // The medium holds the same data as the working tables. A restore then changes no
            // content, and the row counts and the calendar can be compared directly with those
            // from before.
            for (const char* name : SetNames) QFile::copy(Tables() + name, Medium('E') + name);
            Choose("Knihahost1");
            Choose("Rezervcie1");
            auto rows = [&](ui::TDBGrid* grid) { return grid->model()->rowCount(); };
            auto* guests = objects_->HostiaForm->findChild<ui::TDBGrid*>("DBgHostia");
            auto* reservations = objects_->ReserveForm->findChild<ui::TDBGrid*>("DBGridReserve");
            auto* calendar = objects_->ReserveForm->findChild<ui::TStringGrid*>("Grid");
            // Joins the calendar's cells, leaving out the first two rows and the first column,
            // into one text. Two drawings can then be compared with a single test.
            auto letters = [&] {
                QString all;
                for (int row = 2; row < calendar->RowCount(); ++row)
                    for (int col = 1; col < calendar->ColCount(); ++col) all += calendar->Cells(col, row);
                return all;
            };
            const int guestRows = rows(guests), reservationRows = rows(reservations);
            const QString drawn = letters();
            // Guards the comparisons below: if the windows were empty from the start, "the same as
            // before" would prove nothing.
            QVERIFY(guestRows > 0 && reservationRows > 0 && !drawn.isEmpty());

            // Answers for all three commands are queued at once. The fake keeps questions, lists
            // and inputs in separate queues, so each command takes the kinds that it asks for and
            // the rest is left over.
            dialogs_.QueueAnswer(TModalResult::mrYes);  // the backup's drive
            dialogs_.QueueChoice(0);  // the restore's drive: E: from the list
            // A limit of 100 years finds nothing old in the demo data, so the deletion also runs
            // to its end without changing a row.
            dialogs_.QueueInput("100");
            dialogs_.QueueInput("100");
            Choose(command);
            // Active again and no longer exclusive: a table left in exclusive mode would shut
            // other programs out.
            QVERIFY2(!DM().THostia.Exclusive && DM().THostia.Active(), command);
            QCOMPARE(rows(guests), guestRows);
            QCOMPARE(rows(reservations), reservationRows);
            QCOMPARE(letters(), drawn);
            for (const auto& call : dialogs_.Calls()) QVERIFY2(call.Icon != platform::TMsgDlgType::Error, call.Text.c_str());

            QTest::mouseClick(objects_->ReserveForm->findChild<QPushButton*>("BitBtnNova"), Qt::LeftButton);
            QCOMPARE(DM().TReserve.State(), db::dsInsert);
            // Drops the started reservation, so the program can close without an unfinished
            // insert.
            DM().TReserve.Cancel();
        }
    }

    // --- Backups to a folder ----------------------------------------------------------

    void folderBackupMakesAVerifiedSetAndTheListShowsIt() {
        FillDemo();
        DM().THostia.Open();
        BackUpToFolder();
        // The name comes from the clock, to the second: 10:30:00 gives "103000".
        const QString set = SetAt("Lodgera_2016-06-15_103000");
        QCOMPARE(fileDialogs_.Calls().size(), size_t{1});
        QVERIFY(fileDialogs_.Calls()[0].Folder);
        QCOMPARE(fileDialogs_.Calls()[0].Caption, std::string("Zálohovanie do priečinka"));
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                 std::vector<std::string>{"4 súbory boli uložené do priečinka " + set.chopped(1).toStdString()});
        QCOMPARE(QDir(set).entryList(QDir::Files, QDir::Name),
                 (QStringList{"HOSTIA.DBF", "IZBY.DBF", "RESERVE.DBF", "RESERVE.MDX", "manifest.json"}));
        // The working tables were not written after the backup, so the copies must match them byte
        // for byte.
        for (const char* name : SetNames) QVERIFY2(ReadFile(set + name) == ReadFile(Tables() + name), name);
        QVERIFY(!DM().THostia.Active());

        // The manifest: the program's version, and each file's size, SHA-256 and records.
        const QJsonObject manifest = Manifest(set);
        QCOMPARE(manifest.value("program").toString(), QString("Lodgera"));
        QCOMPARE(manifest.value("version").toString(), QString("1.2"));
        QCOMPARE(manifest.value("made").toString(), QString("2016-06-15T10:30:00"));
        const QJsonArray files = manifest.value("files").toArray();
        QCOMPARE(files.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const QJsonObject f = files[i].toObject();
            const QByteArray bytes = ReadFile(Tables() + SetNames[i]);
            QCOMPARE(f.value("name").toString(), QString(SetNames[i]));
            QCOMPARE(f.value("size").toInteger(), bytes.size());
            QCOMPARE(f.value("sha256").toString(),
                     QString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
            // The count is that of the record slots in the header, deleted records included. The
            // index file has no records, and its entry must not carry the field at all.
            if (i < 3) QCOMPARE(f.value("records").toInteger(), qint64(SlotCount(Tables() + SetNames[i])));
            else QVERIFY(!f.contains("records"));
        }

        // Remembered: the folder (the next dialog starts there) and the day of the backup.
        QCOMPARE(ui::BackupFolder(), Backups().toStdString());
        QCOMPARE(Main().findChild<ui::TBackupStatus*>("BackupStatus")->text(), QString("Posledná záloha: 15.6.2016"));
        NextSecond();
        BackUpToFolder();
        // For a folder dialog the fake records the starting folder in Filter.
        QCOMPARE(fileDialogs_.Calls()[1].Filter, Backups().toStdString());

        // The list: newest first, with the record counts, both verified.
        dialogs_.ClearCalls();
        RestoreFromFolder(std::nullopt);
        const std::string guests = std::to_string(SlotCount(Tables() + "HOSTIA.DBF"));
        const std::string rooms = std::to_string(SlotCount(Tables() + "IZBY.DBF"));
        const std::string reservations = std::to_string(SlotCount(Tables() + "RESERVE.DBF"));
        // Each row shows the time, the slot counts of guests, rooms and reservations, and the
        // state. The counts are equal in both rows because nothing was written between the two
        // backups.
        QCOMPARE(ListedRows(), (std::vector<std::vector<std::string>>{
                                   {"15.6.2016 10:30:01", guests, rooms, reservations, "overená"},
                                   {"15.6.2016 10:30:00", guests, rooms, reservations, "overená"}}));
        const auto& list = dialogs_.Calls()[0];
        QCOMPARE(list.Caption, std::string("Obnovenie z priečinka"));
        QCOMPARE(list.List.Columns, (std::vector<std::string>{"Dátum", "Hostia", "Izby", "Rezervácie", "Stav"}));
        QCOMPARE(list.Initial, std::string("Obnoviť"));
        QCOMPARE(dialogs_.Calls().size(), size_t{1});  // cancelled: nothing else
    }

    // One byte changed in a copy: the set is listed as damaged and choosing it restores
    // nothing; a set without its manifest (a backup cut short) is listed as incomplete.
    void damagedSetIsShownAndRefused() {
        FillDemo();
        BackUpToFolder();
        NextSecond();
        BackUpToFolder();
        // A set without manifest.json, made by hand as the newest of the three, so the list has
        // one incomplete, one damaged and one good set.
        QDir().mkpath(SetAt("Lodgera_2016-06-15_103002"));
        QFile::copy(Tables() + "HOSTIA.DBF", SetAt("Lodgera_2016-06-15_103002") + "HOSTIA.DBF");
        const QString damaged = SetAt("Lodgera_2016-06-15_103001") + "HOSTIA.DBF";
        QByteArray bytes = ReadFile(damaged);
        // Flips the lowest bit of the middle byte, for example 0x41 to 0x40. The file keeps its
        // size, so the damage can be found by the checksum but not by the length.
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        WriteFile(damaged, bytes);
        // Makes the working guest book differ from each set, so a restore that went ahead in spite
        // of the damage would change the bytes compared below.
        AddStays("HOSTIA.DBF", {{"NOVÝ", "14.6.2016"}});
        const QByteArray working = ReadFile(Tables() + "HOSTIA.DBF");

        dialogs_.ClearCalls();
        // Newest first: row 0 is 10:30:02, row 1 the damaged 10:30:01 and row 2 the good 10:30:00.
        RestoreFromFolder(1);
        const auto rows = ListedRows();
        QCOMPARE(rows.size(), size_t{3});
        QCOMPARE(rows[0].back(), std::string("neúplná: chýba súpis (záloha nebola dokončená)"));
        QCOMPARE(rows[1].back(), std::string("poškodená: HOSTIA.DBF sa nezhoduje so súpisom"));
        QCOMPARE(rows[2].back(), std::string("overená"));
        const auto& refusal = dialogs_.Calls().back();
        QCOMPARE(refusal.Kind, TFakeDialogs::TKind::MessageBox);
        QCOMPARE(refusal.Text, std::string("Záloha z 15.6.2016 10:30:01 je poškodená (HOSTIA.DBF sa nezhoduje so "
                                           "súpisom) a nebude obnovená. Vyberte inú zálohu."));
        QCOMPARE(refusal.Icon, platform::TMsgDlgType::Warning);
        QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), working);
        QCOMPARE(QDir(Tables()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});

        // A set damaged after the list was made is refused too.
        const ui::TBackupSet listed = ui::ReadBackupSet(SetAt("Lodgera_2016-06-15_103000").toStdString());
        QCOMPARE(listed.State, ui::TBackupSetState::Verified);
        WriteFile(SetAt("Lodgera_2016-06-15_103000") + "RESERVE.MDX", "changed");
        // The restore is called without its menu command here, so the test closes the tables
        // itself.
        DM().CloseAllTables();
        const ui::TRestoreResult refused = ui::RestoreFolderSet(DM(), *drives_, listed);
        QCOMPARE(refused.Count, 0);
        QCOMPARE(ReadFile(Tables() + "HOSTIA.DBF"), working);
    }

    void restoreOfASetKeepsTheReplacedFilesAndRebuildsTheIndex() {
        FillDemo();
        BackUpToFolder();
        const QString set = SetAt("Lodgera_2016-06-15_103000");
        AddStays("HOSTIA.DBF", {{"NOVÝ", "14.6.2016"}});
        AddStays("RESERVE.DBF", {{"NOVÁ", "20.6.2016"}});
        // The state that the restore replaces, with both added records; the kept folder must hold
        // exactly these bytes.
        QByteArray before[4];
        for (int i = 0; i < 4; ++i) before[i] = ReadFile(Tables() + SetNames[i]);
        // Gives the folder of replaced files a time of its own, 10:30:01, one second after the
        // set.
        NextSecond();
        dialogs_.ClearCalls();
        RestoreFromFolder(0);

        const QString kept = Tables() + "pred_obnovou_20160615_103001";
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage),
                 std::vector<std::string>{"4 súbory boli obnovené zo zálohy\n" + kept.toStdString()});
        for (int i = 0; i < 4; ++i) {
            // Opening a table again (the index check) stamps its header with the day (bytes 1 to 3).
            const auto undated = [&](QByteArray b) { return i < 3 ? b.replace(1, 3, "\0\0\0", 3) : b; };
            // Bytes 1 to 3 are blanked in the three tables on both sides; the index file is
            // compared whole. The replacement is given with its length, since as plain text it
            // would end at its first zero byte.
            QVERIFY2(undated(ReadFile(Tables() + SetNames[i])) == undated(ReadFile(set + SetNames[i])), SetNames[i]);
            QVERIFY2(ReadFile(kept + "/" + SetNames[i]) == before[i], SetNames[i]);
        }
        QVERIFY(IndexProblems(Tables().toStdString()).empty());
        const auto names = Surnames("HOSTIA.DBF");
        // The guest added after the backup must be gone from the working table; the kept folder
        // still has that record.
        QVERIFY(std::find(names.begin(), names.end(), "NOVÝ") == names.end());
        for (const auto& call : dialogs_.Calls()) QVERIFY2(call.Icon != platform::TMsgDlgType::Error, call.Text.c_str());
    }

    // Older sets go only after a new set is complete; a failed backup removes its own
    // files and touches no older set; a set folder holding files of the user's stays.
    void retentionKeepsTheLastSets() {
        FillDemo();
        ui::SetBackupSetsKept(3);
        // Backups at seconds 00 to 04 with three kept: the fourth removes 00 and the fifth 01,
        // which leaves 02, 03 and 04. The last message therefore reports one set removed, not two.
        for (int i = 0; i < 5; ++i) {
            BackUpToFolder();
            NextSecond();
        }
        QCOMPARE(SetFolders(), (QStringList{"Lodgera_2016-06-15_103002", "Lodgera_2016-06-15_103003",
                                            "Lodgera_2016-06-15_103004"}));
        QVERIFY(Texts(TFakeDialogs::TKind::ShowMessage).back().ends_with(
            "\nOdstránené staršie zálohy: 1 (ponecháva sa 3 posledných)."));

        WriteFile(SetAt("Lodgera_2016-06-15_103002") + "poznamka.txt", "the user's own");
        // The clock stands at 10:30:05 after the loop, so the name of the next set is known and
        // one file in it can be made to fail.
        const std::string failing = (Backups() + "Lodgera_2016-06-15_103005/RESERVE.DBF.~cp").toStdString();
        faulty_->State().FailFile = [failing](const std::string& path) { return path == failing; };
        ui::SetLastBackupDate(clock_.Today() - 3);
        // Asks to keep a single set, the strictest case: if old sets were removed in spite of the
        // failure, the three would not survive.
        const ui::TFolderBackupResult failed = ui::BackupToFolder(DM(), Backups().toStdString(), 1, *faulty_);
        QVERIFY(!failed.Complete);
        // The copying goes on after the failed table, so the other three files were written. The
        // backup still counts as incomplete and its folder is removed.
        QCOMPARE(failed.Count, 3);
        QCOMPARE(failed.Problem, std::string("Súbor RESERVE.DBF sa nepodarilo zapísať do priečinka zálohy (je disk "
                                             "plný alebo len na čítanie?)."));
        QCOMPARE(SetFolders().size(), 3);  // the new one removed, none of the older touched
        // A failed backup must not move the date, or the status bar would show data as backed up
        // that is not.
        QCOMPARE(*ui::LastBackupDate(), clock_.Today() - 3);
        faulty_->State().FailFile = nullptr;

        NextSecond();
        ui::SetBackupSetsKept(1);
        // The new set has the time 10:30:06 and is the one kept. Sets 03 and 04 disappear
        // completely, while 02 loses its own files but keeps the folder because of the note in it.
        BackUpToFolder();
        // The user's file keeps its folder; the set's own files are gone.
        QCOMPARE(SetFolders(), (QStringList{"Lodgera_2016-06-15_103002", "Lodgera_2016-06-15_103006"}));
        QCOMPARE(QDir(SetAt("Lodgera_2016-06-15_103002")).entryList(QDir::Files), QStringList{"poznamka.txt"});
        // The folder with the note still counts as a set in the search, by its name, although its
        // tables are gone.
        QCOMPARE(ui::FindBackupSets(Backups().toStdString()).size(), size_t{2});
    }

    // A backup while another process appends to the guest book through the engine and a
    // third rewrites its first record slowly (in two halves) under the record's lock: each
    // copy holds only whole records and passes dbftool check.
    void backupWhileAnotherProcessWrites() {
        const std::string tables = Tables().toStdString();
        // Record 1 has to exist before the children start, because the editor rewrites it in
        // place.
        AddStays("HOSTIA.DBF", {{"PRVY", "1.6.2016"}});
        int ready[2];
        // Both children report through this one pipe. The parent reads two bytes, one from each,
        // before it starts to copy.
        QCOMPARE(pipe(ready), 0);
        const pid_t appender = fork();
        if (appender == 0) {
            storage::TDbf t("append");
            t.SetFilePath(tables);
            t.SetTableName("HOSTIA.DBF");
            t.Open();
            char c = 1;
            (void)!write(ready[1], &c, 1);
            // Surname and name carry the same number, P17 with M17, so a record copied
            // half-written can be recognized later.
            for (int n = 1; n <= 400; ++n) {
                t.Append();
                t.FieldByName("PRIEZVISKO").SetAsString("P" + std::to_string(n));
                t.FieldByName("MENO").SetAsString("M" + std::to_string(n));
                t.Post();
            }
            _exit(0);
        }
        const pid_t editor = fork();
        if (editor == 0) {
            auto file = platform::DefaultFileSystem().Open(tables + "HOSTIA.DBF", platform::TFileAccess::ReadWrite,
                                                           platform::TFileShare::DenyNone, false);
            char header[12];
            file->ReadAt(0, header, sizeof header);
            // Bytes 8 and 9 hold where the first record starts and bytes 10 and 11 the length of a
            // record, both little-endian: 21 01 in hex is 0x21 + 0x01 * 256 = 289.
            const std::uint64_t first = quint8(header[8]) | quint8(header[9]) << 8;
            const std::size_t length = quint8(header[10]) | quint8(header[11]) << 8;
            char c = 1;
            (void)!write(ready[1], &c, 1);
            for (int round = 0; round < 40; ++round) {
                // Record 1 all 'A' or all 'B' after its deletion flag, written in two halves.
                const std::string image = " " + std::string(length - 1, round % 2 ? 'B' : 'A');
                // The lock is an agreement on a byte far beyond the data, not a block on the
                // record's bytes. It has to be the offset that the engine uses for record 1, or
                // the copy would not wait for it.
                file->Lock(0xEFFFFFFEull - 1, 1, true);
                file->WriteAt(first, image.data(), length / 2);
                // Leaves the record half old and half new for a while with the lock held. A copy
                // that ignored the lock would be likely to catch a mix of 'A' and 'B'.
                usleep(5000);
                // The rest is computed as length minus half, so an odd length is covered too: 101
                // bytes are written as 50 and 51.
                file->WriteAt(first + length / 2, image.data() + length / 2, length - length / 2);
                file->Unlock(0xEFFFFFFEull - 1, 1);
                // A pause without the lock, in which a waiting copy can get its turn.
                usleep(2000);
            }
            _exit(0);
        }
        char c;
        QCOMPARE(read(ready[0], &c, 1), ssize_t{1});
        QCOMPARE(read(ready[0], &c, 1), ssize_t{1});
        QDir().mkpath(Backups());
        std::vector<std::string> made;
        for (int i = 0; i < 15; ++i) {
            // Keeps up to 100 sets, so none of the 15 is removed before it is checked below. The
            // clock moves on after each one to give it its own folder.
            const ui::TFolderBackupResult r = ui::BackupToFolder(DM(), Backups().toStdString(), 100);
            QVERIFY2(r.Complete, r.Problem.c_str());
            made.push_back(r.SetFolder);
            NextSecond();
        }
        int status = 0;
        // Both children must have ended normally; otherwise the copies might have been made with
        // nobody writing, and the test would prove little.
        QCOMPARE(waitpid(appender, &status, 0), appender);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(waitpid(editor, &status, 0), editor);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        close(ready[0]);
        close(ready[1]);

        for (const std::string& set : made) {
            const QString copy = QString::fromStdString(set) + "/HOSTIA.DBF";
            const auto [code, output] = DbftoolCheck(copy);
            QVERIFY2(code == 0, qPrintable(output));
            const QByteArray bytes = ReadFile(copy);
            const int first = quint8(bytes[8]) | quint8(bytes[9]) << 8;
            const int length = quint8(bytes[10]) | quint8(bytes[11]) << 8;
            const quint32 count = SlotCount(copy);
            // Header, then the counted records, then one closing byte. A copy whose header counted
            // a record that was not copied, or the reverse, would have another size.
            QCOMPARE(bytes.size(), qsizetype(first + count * length + 1));
            // Skips the deletion flag, the first byte of the record.
            const QByteArray one = bytes.mid(first + 1, length - 1);
            // Three whole states are possible: all 'A', all 'B', or the original PRVY if the copy
            // was made before the first rewrite. A mixture fails.
            QVERIFY2(one.count('A') == length - 1 || one.count('B') == length - 1 || one.startsWith("PRVY"),
                     one.constData());
            // Every appended record whole: its surname and name carry the same number.
            storage::TDbf t("copy");
            t.SetFilePath(set + "/");
            t.SetTableName("HOSTIA.DBF");
            t.ReadOnly = true;
            t.Open();
            for (t.First(); !t.Eof(); t.Next()) {
                const std::string surname = t.FieldByName("PRIEZVISKO").AsString();
                // Checks the appended records alone: record 1 starts with 'A' or 'B' once it is
                // rewritten and is PRVY before that.
                if (surname.empty() || surname[0] != 'P' || surname == "PRVY") continue;
                QCOMPARE(t.FieldByName("MENO").AsString(), "M" + surname.substr(1));
            }
        }
        // The first record plus 400 appended ones is the upper limit; the last copy may have fewer
        // if it was made while records were still being added.
        QVERIFY(SlotCount(QString::fromStdString(made.back()) + "/HOSTIA.DBF") <= 401);
    }

    // A record that another program keeps in an edit is not copied from under it: the copy
    // waits for the record's lock, then gives up naming the record; once the edit is
    // posted the copy holds the edited record.
    void recordHeldInAnEditElsewhereIsWaitedForThenNamed() {
        AddStays("HOSTIA.DBF", {{"PRVY", "1.6.2016"}, {"DRUHY", "2.6.2016"}});
        const std::string tables = Tables().toStdString();
        // ready carries the child's reports and release the parent's signal, so the order of steps
        // doesn't depend on timing.
        int ready[2], release[2];
        QCOMPARE(pipe(ready), 0);
        QCOMPARE(pipe(release), 0);
        const pid_t editor = fork();
        if (editor == 0) {
            close(release[1]);  // a parent that stops early ends the wait
            storage::TDbf t("edit");
            t.SetFilePath(tables);
            t.SetTableName("HOSTIA.DBF");
            t.Open();
            // Opening stands on the first record, so one step leads to DRUHY, the record 2 that
            // the message must name.
            t.Next();
            t.Edit();  // record 2 locked until the post
            t.FieldByName("PRIEZVISKO").SetAsString("UPRAVENY");
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
            t.Post();
            (void)!write(ready[1], &c, 1);
            _exit(0);
        }
        char c;
        // Arrives after Edit() has taken the lock, so the copy below is sure to find the record
        // held.
        QCOMPARE(read(ready[0], &c, 1), ssize_t{1});
        const std::string copy = (Root() + "copy.DBF").toStdString();
        const ui::TFileCopy held =
            ui::CopyTableUnderLocks(platform::DefaultFileSystem(), tables + "HOSTIA.DBF", copy, 50);
        QVERIFY(!held.Complete);
        QCOMPARE(held.Problem, std::string("Záznam č. 2 tabuľky HOSTIA.DBF má v úprave iný program. Dokončite tam "
                                           "úpravu a zálohujte znova."));
        // Giving up must leave neither the target nor the temporary file, or a partial copy could
        // be taken for a backup.
        QVERIFY(!QFile::exists(Root() + "copy.DBF"));
        QVERIFY(!QFile::exists(Root() + "copy.DBF.~cp"));
        (void)!write(release[1], &c, 1);
        // The second byte comes after Post(), so the edited record is written before the next copy
        // starts.
        QCOMPARE(read(ready[0], &c, 1), ssize_t{1});
        int status = 0;
        QCOMPARE(waitpid(editor, &status, 0), editor);
        for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
        const ui::TFileCopy done = ui::CopyTableUnderLocks(platform::DefaultFileSystem(), tables + "HOSTIA.DBF", copy, 50);
        QVERIFY2(done.Complete, done.Problem.c_str());
        QCOMPARE(done.Records, 2);
        QVERIFY(ReadFile(Root() + "copy.DBF").contains("UPRAVENY"));
    }

    // The index is read with every tag's change lock held: a change that another process
    // makes under its tag's lock (here a block rewritten in two halves) is copied whole.
    void indexCopiedWhileAnotherProcessChangesIt() {
        FillDemo();
        const std::string mdx = (Tables() + "RESERVE.MDX").toStdString();
        const QByteArray original = ReadFile(Tables() + "RESERVE.MDX");
        // The tag's number at bytes 544 to 547 and the last 1024 bytes are used below, so a
        // shorter file must stop the test here.
        QVERIFY(original.size() >= 4096);
        // A little-endian number from the index file. Added to TagChangeLockBase, it gives the
        // byte on which a change to that tag is locked, so the child's lock is the one the copy
        // waits for.
        const std::uint64_t tagPage = quint8(original[544]) | quint8(original[545]) << 8 |
                                      quint8(original[546]) << 16 | quint32(quint8(original[547])) << 24;
        const std::uint64_t block = original.size() - 1024;  // the last block, rewritten
        int ready[2];
        QCOMPARE(pipe(ready), 0);
        const pid_t changer = fork();
        if (changer == 0) {
            auto file = platform::DefaultFileSystem().Open(mdx, platform::TFileAccess::ReadWrite,
                                                           platform::TFileShare::DenyNone, false);
            char c = 1;
            (void)!write(ready[1], &c, 1);
            for (int round = 0; round < 40; ++round) {
                const std::string image(1024, round % 2 ? 'B' : 'A');
                // The lock spans both halves and the pause between them, as one change of the
                // index does. The copy may read the block before or after the change, but not in
                // between.
                file->Lock(storage::TagChangeLockBase + tagPage, 1, true);
                file->WriteAt(block, image.data(), 512);
                usleep(5000);
                file->WriteAt(block + 512, image.data() + 512, 512);
                file->Unlock(storage::TagChangeLockBase + tagPage, 1);
                usleep(2000);
            }
            _exit(0);
        }
        char c;
        QCOMPARE(read(ready[0], &c, 1), ssize_t{1});
        for (int i = 0; i < 15; ++i) {
            const QString copy = Root() + "copy" + QString::number(i) + ".MDX";
            const ui::TFileCopy made = ui::CopyIndexUnderLocks(platform::DefaultFileSystem(), mdx, copy.toStdString());
            QVERIFY2(made.Complete, made.Problem.c_str());
            const QByteArray last = ReadFile(copy).mid(static_cast<qsizetype>(block), 1024);
            // Accepts the block as it was before the child's first round, or filled with one
            // letter throughout.
            QVERIFY2(last.count('A') == 1024 || last.count('B') == 1024 || last == original.mid(block, 1024),
                     "a block copied half-changed");
            // The checksum that the copy reports has to match the file as it lies on disk, since
            // the manifest is compared with the files later.
            QCOMPARE(made.Sha256, QCryptographicHash::hash(ReadFile(copy), QCryptographicHash::Sha256).toHex().toStdString());
            // Spreads the 15 copies over the child's rounds, so that they meet it at different
            // points of a change.
            usleep(3000);
        }
        int status = 0;
        QCOMPARE(waitpid(changer, &status, 0), changer);
        close(ready[0]);
        close(ready[1]);
    }

    // Closing the program offers a backup when none was made today (after the close
    // question); Yes backs up to the remembered folder; the offer can be switched off.
    void closingOffersABackupWhenTheLastIsADayOld() {
        // No backup yet and one of yesterday lead to an offer; one of today does not, nor does one
        // five days old when the offer is switched off.
        const struct {
            std::optional<int> daysAgo;
            bool offerOn, offered;
        } cases[] = {{std::nullopt, true, true}, {1, true, true}, {0, true, false}, {5, false, false}};
        for (const auto& c : cases) {
            cleanup();
            init();
            FillDemo();
            QDir().mkpath(Backups());
            // With a folder remembered, Yes backs up at once; the check at the end of the loop
            // makes sure that no folder dialog appeared.
            ui::SetBackupFolder(Backups().toStdString());
            if (c.daysAgo) ui::SetLastBackupDate(clock_.Today() - *c.daysAgo);
            auto* offer = Main().findChild<QAction*>("Ponukatzalohu1");
            QVERIFY(offer->isChecked());
            // trigger() and not Choose(), because this item is checkable and has to be toggled as
            // by a click. The offer is on after a fresh start, so one toggle switches it off.
            if (!c.offerOn) offer->trigger();
            QCOMPARE(ui::OfferBackupAtClose(), c.offerOn);
            dialogs_.QueueAnswer(TModalResult::mrYes);  // Skutočne ukončiť program?
            dialogs_.QueueAnswer(TModalResult::mrYes);  // the backup
            QVERIFY(Main().close());
            const auto questions = Texts(TFakeDialogs::TKind::MessageBox);
            // Two questions with an offer, one without. In the second case the other queued Yes is
            // simply left over.
            QCOMPARE(questions.size(), c.offered ? size_t{2} : size_t{1});
            QCOMPARE(questions[0], std::string("Skutočne ukončiť program?"));
            QCOMPARE(SetFolders().size(), c.offered ? 1 : 0);
            if (!c.offered) continue;
            // Among the cases with an offer, the one that has a date is one day old, so yesterday
            // is the date expected in the text.
            const std::string last = c.daysAgo ? "Posledná záloha je z " + platform::DateToStr(clock_.Today() - 1) + "."
                                               : "Tabuľky ešte neboli zálohované.";
            QCOMPARE(questions[1], last + " Zálohovať ich teraz do priečinka " + Backups().toStdString() +
                                       "?\n(Ponuku vypnete v menu Systém, položka „Ponúkať zálohu pri ukončení“.)");
            QCOMPARE(dialogs_.Calls()[1].Buttons, platform::mbYes | platform::mbNo);
            QCOMPARE(*ui::LastBackupDate(), clock_.Today());
            QVERIFY(fileDialogs_.Calls().empty());
        }

        // No folder yet: Yes asks for one; No makes nothing.
        cleanup();
        init();
        FillDemo();
        QDir().mkpath(Backups());
        // Yes ends the program and No declines the backup. Declining must not hold up the closing,
        // and no folder may be asked for.
        dialogs_.QueueAnswer(TModalResult::mrYes);
        dialogs_.QueueAnswer(TModalResult::mrNo);
        QVERIFY(Main().close());
        QVERIFY(SetFolders().isEmpty());
        QVERIFY(fileDialogs_.Calls().empty());
        // The window was closed just above, so it is shown again before the second attempt.
        Main().show();
        dialogs_.ClearCalls();
        dialogs_.QueueAnswer(TModalResult::mrYes);
        dialogs_.QueueAnswer(TModalResult::mrYes);
        // No folder is remembered in this program yet, so the backup asks for one and stores the
        // answer for the next time.
        fileDialogs_.QueueFileName(Backups().toStdString());
        QVERIFY(Main().close());
        QCOMPARE(SetFolders().size(), 1);
        QCOMPARE(ui::BackupFolder(), Backups().toStdString());
    }

    // The list of removable drives for a restore from a drive: letter, label and folder.
    void restoreFromADriveOffersTheRemovableDrives() {
        FillDemo();
        AddDrive('E', TDriveType::Removable, "STICK");
        AddDrive('F', TDriveType::Removable);
        // The set is on F: alone and row 1 is chosen. Four restored files therefore show that the
        // chosen row decides and not the first drive in the list.
        for (const char* name : SetNames) QFile::copy(Tables() + name, Medium('F') + name);
        dialogs_.QueueChoice(1);
        Choose("Obnovenie1");
        QString e = Medium('E'), f = Medium('F');
        e.chop(1);
        f.chop(1);
        QCOMPARE(ListedRows(), (std::vector<std::vector<std::string>>{{"E:", "STICK", e.toStdString()},
                                                                      {"F:", "", f.toStdString()},
                                                                      {"Iný…", "", "zadať písmeno disku"}}));
        QVERIFY(Texts(TFakeDialogs::TKind::InputQuery).empty());
        QCOMPARE(Texts(TFakeDialogs::TKind::ShowMessage).size(), size_t{1});
        QVERIFY(Texts(TFakeDialogs::TKind::ShowMessage)[0].starts_with("4 súbory boli obnovené zo zálohy\n"));
    }

    // --- Deleting old data ------------------------------------------------------------

    void deletingOldDataWithTheDefaults() {
        // Three years back from 15 June 2016 is 15 June 2013. The stay that ended on 14 June goes
        // and the one on the limit stays; the one without a departure date goes as well.
        AddStays("HOSTIA.DBF", {{"STARÝ", "14.6.2013"}, {"HRANICA", "15.6.2013"}, {"BEZDÁTUMU", ""},
                                {"NOVŠÍ", "1.1.2016"}, {"PRESTUPNÝ", "28.2.2013"}});
        // The reservations have a limit of their own: with one year it is 15 June 2015, and again
        // the day itself is kept.
        AddStays("RESERVE.DBF", {{"R-STARÁ", "14.6.2015"}, {"R-HRANICA", "15.6.2015"}, {"R-NOVÁ", "20.6.2016"}});
        AddRoomsWithOneDeleted();
        DM().THostia.Open();
        dialogs_.QueueInput("3");
        dialogs_.QueueInput("1");
        Choose("Mazaniestarychdat1");

        const auto& calls = dialogs_.Calls();
        QCOMPARE(calls.size(), size_t{2});
        QCOMPARE(calls[0].Caption, std::string("Mazanie starých dát HOSTIA"));
        QCOMPARE(calls[0].Text, std::string("Zmazať z knihy hostí data staršie ako ? rokov"));
        QCOMPARE(calls[0].Initial, std::string("3"));
        QCOMPARE(calls[1].Caption, std::string("Mazanie starých dát RESERVE"));
        QCOMPARE(calls[1].Text, std::string("Zmazať z rezervácií data staršie ako ? rokov"));
        QCOMPARE(calls[1].Initial, std::string("1"));

        QCOMPARE(Surnames("HOSTIA.DBF"), (std::vector<std::string>{"HRANICA", "NOVŠÍ"}));
        QCOMPARE(SlotCount(Tables() + "HOSTIA.DBF"), 2u);  // packed
        QCOMPARE(Surnames("RESERVE.DBF"), (std::vector<std::string>{"R-HRANICA", "R-NOVÁ"}));
        QCOMPARE(SlotCount(Tables() + "RESERVE.DBF"), 2u);
        // The deletion renumbers the remaining records, so the index has to be rebuilt or its
        // entries would point to the wrong ones.
        QVERIFY(IndexProblems(Tables().toStdString()).empty());
        // The rooms are packed without a question: the room marked as deleted loses its slot, and
        // rooms 1 and 3 remain.
        QCOMPARE(Surnames("IZBY.DBF", "IZBA"), (std::vector<std::string>{"1", "3"}));
        QCOMPARE(SlotCount(Tables() + "IZBY.DBF"), 2u);
        for (storage::TDbf* t : {&DM().THostia, &DM().TReserve, &DM().TIzby}) {
            // Packing needs the tables exclusively. Afterwards they must be closed and the
            // exclusive mode switched off, so that the next opening is shared again.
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
        // With "1" on 29 February 2016, twelve months back gives 28 February 2015, while "4" lands
        // in a leap year and keeps the 29th. A space before the number is accepted.
        for (const auto& c : cases) QCOMPARE(ui::OldDataLimit(c.years, c.today), c.limit);
        // Two different ways to be too large: 99999999 * 12 = 1199999988 still fits in 32 bits but
        // is far outside the calendar, while 2000000000 * 12 doesn't fit. Both must end as a
        // conversion error and not as some other date.
        QVERIFY_THROWS_EXCEPTION(platform::EConvertError, ui::OldDataLimit("99999999", EncodeDate(2016, 6, 15)));
        QVERIFY_THROWS_EXCEPTION(platform::EConvertError, ui::OldDataLimit("2000000000", EncodeDate(2016, 6, 15)));
    }

    void deletingWithZeroYearsKeepsOnlyDeparturesFromToday() {
        // With 0 years the limit is today itself, so a departure of yesterday is deleted and one
        // of today is kept.
        AddStays("HOSTIA.DBF", {{"VČERA", "14.6.2016"}, {"DNES", "15.6.2016"}, {"ZAJTRA", "16.6.2016"}});
        AddStays("RESERVE.DBF", {{"R-VČERA", "14.6.2016"}, {"R-DNES", "15.6.2016"}});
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
        QCOMPARE(dialogs_.Calls().size(), size_t{2});
        QCOMPARE(Surnames("HOSTIA.DBF"), std::vector<std::string>{"STARÝ"});
        QCOMPARE(Surnames("RESERVE.DBF"), std::vector<std::string>{"R-STARÁ"});
        QCOMPARE(SlotCount(Tables() + "IZBY.DBF"), 2u);

        // The first cancelled, the second confirmed: old reservations only.
        dialogs_.QueueInput(std::nullopt);
        dialogs_.QueueInput("1");
        Choose("Mazaniestarychdat1");
        QCOMPARE(Surnames("HOSTIA.DBF"), std::vector<std::string>{"STARÝ"});
        // Each question stands for itself: the old reservation is deleted although the one about
        // the guest book was cancelled.
        QVERIFY(Surnames("RESERVE.DBF").empty());
    }

    void oldStaysAreDeletedAlsoWhenTheFilterHidesThem() {
        AddStays("HOSTIA.DBF", {{"STARÝ", "1.1.2010"}, {"NOVÝ", "1.6.2016"}});
        DM().THostia.SetFilter("DTOS(D_DO) >= '20160101'");
        DM().THostia.SetFiltered(true);
        DM().THostia.Open();
        // Shows that the filter really hides the old stay before the command runs; otherwise the
        // deletion would prove nothing about hidden records.
        QCOMPARE(DM().THostia.FieldByName("PRIEZVISKO").AsString(), std::string("NOVÝ"));
        // Answers the question about the guest book; the one about the reservations finds no
        // answer and counts as cancelled.
        dialogs_.QueueInput("3");
        Choose("Mazaniestarychdat1");
        QCOMPARE(Surnames("HOSTIA.DBF"), std::vector<std::string>{"NOVÝ"});
        // The filter is switched off but its text is kept, so it can be switched on again without
        // being set anew.
        QVERIFY(!DM().THostia.Filtered());  // the guest book window switches it on again
        QCOMPARE(DM().THostia.Filter(), std::string("DTOS(D_DO) >= '20160101'"));
    }

    void notAnIntegerEndsTheCommand() {
        AddStays("HOSTIA.DBF", {{"STARÝ", "1.1.2000"}});
        AddRoomsWithOneDeleted();
        // The text is converted right after the first question, so the error comes before the
        // second one and the queued "1" is not used.
        dialogs_.QueueInput("x");
        dialogs_.QueueInput("1");
        Choose("Mazaniestarychdat1");
        const auto& calls = dialogs_.Calls();
        QCOMPARE(calls.size(), size_t{2});  // the first question and the error box
        QCOMPARE(calls[1].Text, std::string("\"x\" is an invalid integer"));
        QCOMPARE(calls[1].Icon, platform::TMsgDlgType::Error);
        QCOMPARE(Surnames("HOSTIA.DBF"), std::vector<std::string>{"STARÝ"});
        // Three slots show that the rooms were not packed: the error leaves the whole command, not
        // just the step with the guest book.
        QCOMPARE(SlotCount(Tables() + "IZBY.DBF"), 3u);  // the steps after it did not run
    }

    void guestBookHeldByAnotherProgramEndsTheCommand() {
        AddStays("HOSTIA.DBF", {{"STARÝ", "1.1.2000"}});
        AddStays("RESERVE.DBF", {{"R-STARÁ", "1.1.2000"}});
        int ready[2], release[2];
        QCOMPARE(pipe(ready), 0);
        QCOMPARE(pipe(release), 0);
        // Converted before the fork, so the child needs nothing more than the path to open the
        // file.
        const std::string hostia = (Tables() + "HOSTIA.DBF").toStdString();
        const pid_t child = fork();
        if (child == 0) {
            // Another program with the guest book open for writing.
            auto file = platform::DefaultFileSystem().Open(hostia, platform::TFileAccess::ReadWrite,
                                                           platform::TFileShare::DenyNone, false);
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
            _exit(0);
        }
        char c;
        // Waits until the child has the table open, so the command below is sure to run into it.
        QCOMPARE(read(ready[0], &c, 1), ssize_t{1});
        dialogs_.QueueInput("3");
        dialogs_.QueueInput("1");
        Choose("Mazaniestarychdat1");
        (void)!write(release[1], &c, 1);
        int status = 0;
        // The child's file is closed once it has ended, which the opening at the end of the test
        // depends on.
        waitpid(child, &status, 0);
        for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

        const auto& calls = dialogs_.Calls();
        // The question about the guest book and then the error box; the one about the reservations
        // never comes, and their old record stays.
        QCOMPARE(calls.size(), size_t{2});
        QCOMPARE(calls[1].Icon, platform::TMsgDlgType::Error);
        QVERIFY2(calls[1].Text.find("HOSTIA.DBF") != std::string::npos, calls[1].Text.c_str());
        QVERIFY(!DM().THostia.Active());
        // The flag must be reset even though the exclusive opening failed, or the next ordinary
        // opening would ask for exclusive use again.
        QVERIFY(!DM().THostia.Exclusive);
        QCOMPARE(Surnames("RESERVE.DBF"), std::vector<std::string>{"R-STARÁ"});
        // Once the other program has gone, the guest book opens as usual.
        DM().THostia.Open();
        QCOMPARE(DM().THostia.FieldByName("PRIEZVISKO").AsString(), std::string("STARÝ"));
    }

private:
    // Lives as long as the test object and not per test, because the settings path is set once in
    // initTestCase(); init() clears the content between tests.
    std::unique_ptr<QTemporaryDir> settingsDir_;
};

LODGERA_QT_TEST(TMaintenanceTest, MakeShellApplication);

#include "maintenance_test.moc"
