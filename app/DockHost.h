// The main window's client area: hosts the docked windows, each filling the whole area,
// over the decorative picture and label, which keep their distances to the left, right and
// bottom edges when the area is resized.
//
// A docked window that lies behind another is covered whole: it is kept disabled, so that
// its access keys, shortcuts and tab stops do not act from under the window in front, and
// it answers to accessibility tools as not showing and without children.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QVector>
#include <QWidget>

namespace lodgera::ui {

class TDockHost final : public QWidget {
    Q_OBJECT
public:
    // The size of the area the anchored children are laid out for.
    static constexpr QSize kDesignSize{676, 444};

    explicit TDockHost(QWidget* parent = nullptr);
    ~TDockHost() override;

    // Places a child at a design rectangle, anchored to the left, right and bottom edges.
    void Anchor(QWidget* child, QRect designRect);
    // A window the area will host, docked or not yet: the area is never smaller than the
    // least size its layout needs, and prefers the size at which its layout fits whole.
    void AddDockable(QWidget* window);
    // Makes the window a child of this area filling it, shows it and brings it to the front.
    // Docking an already docked window again only shows it and brings it to the front.
    void Dock(QWidget* window);
    // The docked windows, in the order they were first docked.
    const QVector<QPointer<QWidget>>& Docked() const { return docked_; }
    // The docked window the user sees: the visible one brought to the front last; null
    // when none is shown.
    QWidget* Front() const;
    // A docked window shown but covered by the one in front.
    bool Behind(const QWidget* window) const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    // A docked window was hidden by its own doing (its "Koniec"): another one, or the
    // picture, is in front now.
    void WindowHidden(QWidget* window);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A docked window whose layout changed asks its host again.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    // Enables the window in front and every hidden one, disables the covered ones.
    void UpdateBehind();

    struct TAnchored {
        QPointer<QWidget> Child;
        int Height;
        QMargins Margins;  // left, (unused), right, bottom distances
    };
    QVector<TAnchored> anchored_;
    QVector<QPointer<QWidget>> docked_;
    QVector<QPointer<QWidget>> dockable_;
};

}  // namespace lodgera::ui
