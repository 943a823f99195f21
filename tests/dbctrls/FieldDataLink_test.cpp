// The field data link against a real table: which changes it reports, which field it
// reads after reopening or a change of dataset, when it asks for the control's value,
// and when editing may start.
#include <QtTest>

#include "db/datasource.h"
#include "dbctrls/FieldDataLink.h"
#include "FieldControlsFixture.h"
#include "tests/common/qt_test_runner.h"

using namespace lodgera;
using testing::AddRecord;
using ui::TFieldDataLink;

// Ties a data link to the field MENO of a two-record HOSTIA table and logs its hook calls in
// heard_, in the order they come. init() sets the hooks but leaves the link without a data source,
// so each test begins with SetDataSource(). From there control runs from dataset to link to hook:
// the tests move, edit, post or close the dataset and compare the log, or ask the link itself
// whether editing may start.
class TFieldDataLinkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TTables> tables_;
    std::unique_ptr<storage::TDbf> hostia_;
    std::unique_ptr<db::TDataSource> source_;
    std::unique_ptr<TFieldDataLink> link_;
    QStringList heard_;  // each hook call with the field's text at that moment

    // A dash marks a link without a field, as after closing, and keeps it apart from an empty
    // text.
    QString Text() const { return link_->Field() ? QString::fromStdString(link_->Field()->AsString()) : "-"; }

private slots:
    void init() {
        tables_ = std::make_unique<testing::TTables>();
        hostia_ = tables_->Open("HOSTIA.DBF");
        AddRecord(*hostia_, {{"PRIEZVISKO", "Novák"}, {"MENO", "Ján"}});
        AddRecord(*hostia_, {{"PRIEZVISKO", "Horák"}, {"MENO", "Eva"}});
        hostia_->First();
        source_ = std::make_unique<db::TDataSource>(hostia_.get());
        link_ = std::make_unique<TFieldDataLink>();
        link_->SetFieldName("MENO");
        link_->OnDataChange = [this] { heard_ << "data " + Text(); };
        link_->OnEditingChange = [this] { heard_ << QString("editing %1").arg(link_->Editing()); };
        // Plays the control that hands over its value: the link calls it at Post() if Modified()
        // was reported, and the text written here lands in the record.
        link_->OnUpdateData = [this] {
            heard_ << "update";
            link_->Field()->SetAsString("Mária");
        };
        // The test object and its log live on from test to test, so earlier entries have to go.
        heard_.clear();
    }
    void cleanup() {
        link_.reset();
        source_.reset();
        hostia_.reset();
        tables_.reset();
    }

    void reportsRecordFieldAndEditingChanges() {
        link_->SetDataSource(source_.get());
        hostia_->Next();
        hostia_->FieldByName("PRIEZVISKO");  // reading changes nothing
        hostia_->Edit();
        hostia_->FieldByName("PRIEZVISKO").SetAsString("Horáková");  // another field: not heard
        hostia_->FieldByName("MENO").SetAsString("Eva Mária");
        hostia_->Cancel();
        hostia_->Close();
        // Edit() gives two entries, the editing change and then the data; so does Cancel(), which
        // brings Eva back. Close() leaves no field, hence the dash.
        QCOMPARE(heard_, (QStringList{"data Ján", "data Eva", "editing 1", "data Eva", "data Eva Mária",
                                      "editing 0", "data Eva", "data -"}));
    }

    void readsTheFieldOfTheDatasetItIsOn() {
        link_->SetDataSource(source_.get());
        QCOMPARE(link_->Field(), &hostia_->FieldByName("MENO"));
        // Reopening makes new field objects.
        hostia_->Close();
        QCOMPARE(link_->Field(), nullptr);
        hostia_->Open();
        QCOMPARE(link_->Field(), &hostia_->FieldByName("MENO"));

        // Another dataset on the source, in another state; the first one may then close.
        auto other = tables_->Open("HOSTIA.DBF");
        // Lands on Eva while hostia_ stands on Ján, so the text shows which of the two datasets
        // the link reads.
        other->Last();
        other->Edit();
        source_->SetDataSet(other.get());
        QCOMPARE(link_->Field(), &other->FieldByName("MENO"));
        QCOMPARE(Text(), "Eva");
        hostia_->Close();
        QCOMPARE(Text(), "Eva");
        other->Cancel();

        // No such field exists in the table: the link then has none and refuses to edit.
        link_->SetFieldName("NIE_JE");
        QCOMPARE(link_->Field(), nullptr);
        QVERIFY(!link_->Edit());
    }

    void asksForTheValueOnlyWhenModified() {
        link_->SetDataSource(source_.get());
        QVERIFY(link_->Edit());
        hostia_->Post();
        QVERIFY(!heard_.contains("update"));
        QVERIFY(link_->Edit());
        link_->Modified();
        hostia_->Post();
        QCOMPARE(heard_.count("update"), 1);
        QCOMPARE(hostia_->FieldByName("MENO").AsString(), "Mária");
        QVERIFY(!link_->IsModified());
        // A record change drops a pending value.
        QVERIFY(link_->Edit());
        link_->Modified();
        hostia_->Cancel();
        QVERIFY(!link_->IsModified());
    }

    void editStartsOnlyWhereTheFieldMayBeWritten() {
        link_->SetDataSource(source_.get());
        // Each obstacle in this test is lifted before the next is tried, so a refusal has one
        // cause.
        hostia_->FieldByName("MENO").ReadOnly = true;
        QVERIFY(!link_->CanModify());
        QVERIFY(!link_->Edit());
        QCOMPARE(hostia_->State(), db::dsBrowse);
        hostia_->FieldByName("MENO").ReadOnly = false;

        source_->AutoEdit = false;
        // CanModify() leaves AutoEdit out of account, whereas Edit() obeys it, so the two answers
        // differ here.
        QVERIFY(link_->CanModify());
        QVERIFY(!link_->Edit());
        QCOMPARE(hostia_->State(), db::dsBrowse);
        source_->AutoEdit = true;

        link_->ReadOnly = true;
        QVERIFY(!link_->Edit());
        link_->ReadOnly = false;
        QVERIFY(link_->Edit());
        QCOMPARE(hostia_->State(), db::dsEdit);
    }
};

LODGERA_QT_TEST(TFieldDataLinkTest);
#include "FieldDataLink_test.moc"
