#include "maintenance/FileCount.h"

namespace lodgera::ui {

namespace {

// The three forms of a counted noun phrase.
struct TForms {
    const char* One;   // 1
    const char* Few;   // 2, 3, 4
    const char* Many;  // 0, 5 and more (and negative counts, which do not occur)
};

std::string Counted(int count, const TForms& forms) {
    const char* form = count == 1 ? forms.One : count >= 2 && count <= 4 ? forms.Few : forms.Many;
    return std::to_string(count) + " " + form;
}

}  // namespace

std::string SavedFilesMessage(int count, char letter) {
    return Counted(count, {"súbor bol uložený", "súbory boli uložené", "súborov bolo uložených"}) + " na disk " +
           letter;
}

std::string SavedToFolderMessage(int count, const std::string& folder) {
    return Counted(count, {"súbor bol uložený", "súbory boli uložené", "súborov bolo uložených"}) +
           " do priečinka " + folder;
}

std::string RestoredFilesMessage(int count) {
    return Counted(count, {"súbor bol obnovený", "súbory boli obnovené", "súborov bolo obnovených"}) +
           " zo zálohy";
}

}  // namespace lodgera::ui
