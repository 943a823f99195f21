/*
 * Makes two real backup sets in a temporary folder, damages the older one and photographs the
 * dialog that lists them. The grab is queued before the dialog opens, because ChooseRow holds
 * control until the dialog closes.
 */
#include "maintenance/BackupPictures.h"

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "maintenance/BackupSettings.h"
#include "maintenance/FolderBackup.h"
#include "maintenance/FolderCommands.h"
#include "platform/qt/qt_dialogs.h"

namespace lodgera::ui {

bool WriteBackupPictures(const std::string& folder, TDM& dm) {
    QTemporaryDir backups;
    const std::string where = backups.path().toStdString() + "/zalohy";
    // BackupToFolder refuses a folder that does not exist.
    QDir().mkpath(QString::fromStdString(where));
    const TFolderBackupResult older = BackupToFolder(dm, where, DefaultBackupSetsKept);
    // The second in the same second (the clock of the pictures stands still): "…_2".
    const TFolderBackupResult newer = BackupToFolder(dm, where, DefaultBackupSetsKept);
    if (!older.Complete || !newer.Complete) {
        std::fprintf(stderr, "cannot make the backup sets: %s%s\n", older.Problem.c_str(), newer.Problem.c_str());
        return false;
    }
    QFile damaged(QString::fromStdString(older.SetFolder + "/IZBY.DBF"));
    // Flipping one bit in the middle keeps the size, so only the SHA-256 comparison in
    // ReadBackupSet can notice the damage.
    if (damaged.open(QIODevice::ReadWrite) && damaged.seek(damaged.size() / 2)) {
        char byte = 0;
        // peek leaves the position where it was, so the write replaces the same byte.
        damaged.peek(&byte, 1);
        byte = static_cast<char>(byte ^ 0x01);
        damaged.write(&byte, 1);
    }
    // Closing flushes the changed byte before FindBackupSets hashes the file.
    damaged.close();

    const QString path = QString::fromStdString(folder) + "/backup-sets.png";
    bool saved = false;
    // Runs once the dialog's event loop turns; closing the dialog lets ChooseRow return. With no
    // modal widget, saved stays false.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            saved = dialog->grab().save(path);
            dialog->close();
        }
    });
    platform::TQtDialogs dialogs;
    // The temporary folder's name would change from run to run; the picture shows a usual one.
    dialogs.ChooseRow("Obnovenie z priečinka", "Zálohy v priečinku ~/zalohy:",
                      BackupSetList(FindBackupSets(where)), "Obnoviť");
    if (!saved) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace lodgera::ui
