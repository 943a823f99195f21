// The guest book's filter panel and quick look-up buttons.
#include <QFrame>

#include "datamodule/LodgeraDM.h"
#include "dbctrls/DBEdit.h"
#include "dbctrls/MaskEdit.h"
#include "guestbook/GuestFilters.h"
#include "guestbook/Hostia.h"
#include "guestbook/QuickLookup.h"
#include "platform/convert.h"

namespace lodgera::ui {

namespace {

std::string TextOf(const TMaskEdit* input) { return input->Text().toStdString(); }

}  // namespace

void THostiaForm::BitBtnFilterClick() {
    FilterPanel1->setVisible(!FilterPanel1->isVisible());
    if (FilterPanel1->isVisible()) {
        FilterPanel1->raise();
        fePRIEZVISKO->setFocus(Qt::OtherFocusReason);
    }
}

// A text or date that cannot make a filter raises its error before anything changes:
// the panel stays open and the guest book keeps its filter.
void THostiaForm::btnFilterClick() {
    TFilterPanelTexts texts{TextOf(fePRIEZVISKO), TextOf(feD_NAR), TextOf(feOP),
                            TextOf(feMESTO),      TextOf(feD_OD),  TextOf(feD_DO)};
    const platform::TDateTime today = dm_.Clock().Today();
    const TPanelCriterion criterion = ChoosePanelCriterion(texts);
    if (criterion == TPanelCriterion::Obdobie && texts.DDo == EmptyDateText) {
        texts.DDo = platform::DateToStr(today);
        feD_DO->SetText(QString::fromStdString(texts.DDo));
    }
    const std::string filter = PanelFilter(criterion, texts, today);
    dm_.THostia.SetFilter(filter.empty() ? DefaultFilter_ : filter);
    FilterPanel1->hide();
}

// Typed text that is not saved yet counts: the inputs are read as they show.
void THostiaForm::spPRIEZVISKOClick() {
    const QString button = sender() ? sender()->objectName() : QString();
    TLookupField field;
    const TDBEdit* input;
    if (button == QLatin1String("spPRIEZVISKO")) {
        field = TLookupField::Priezvisko;
        input = DBePRIEZVISKO;
    } else if (button == QLatin1String("spD_NAR")) {
        field = TLookupField::DNar;
        input = DBeD_NAR;
    } else if (button == QLatin1String("spOP")) {
        field = TLookupField::Op;
        input = DBeOP;
    } else {
        return;
    }
    lookup_->Press(LookupFilter(field, TextOf(input), dm_.Clock().Today()));
}

}  // namespace lodgera::ui
