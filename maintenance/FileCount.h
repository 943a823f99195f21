// The messages of backup and restore that count files, in the Slovak plural: 1 súbor bol,
// 2 to 4 súbory boli, 0 and 5 or more súborov bolo (with the participle to match).
#pragma once

#include <string>

namespace lodgera::ui {

// "4 súbory boli uložené na disk E", "1 súbor bol uložený na disk E",
// "0 súborov bolo uložených na disk E".
std::string SavedFilesMessage(int count, char letter);
// "4 súbory boli uložené do priečinka /media/zalohy/Lodgera_2016-06-15_103000".
std::string SavedToFolderMessage(int count, const std::string& folder);
// "2 súbory boli obnovené zo zálohy", "1 súbor bol obnovený zo zálohy",
// "0 súborov bolo obnovených zo zálohy".
std::string RestoredFilesMessage(int count);

}  // namespace lodgera::ui
