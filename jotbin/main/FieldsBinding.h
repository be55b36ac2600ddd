#pragma once

#include "document/PasteFields.h"

#include <QList>
#include <QObject>

class MemoEdit;
class QLineEdit;
class QWidget;

// Ties a window's paste fields to the model of them: what the single-line
// fields hold, and typing in any field, goes to the model; the model's new
// texts come to the fields; and the memo keeps the memo's text for the
// model. A paste, a drop or typing past a field's limits is refused, and
// told of over the window.
class FieldsBinding : public QObject, private MemoHolder
{
    Q_OBJECT

public:
    // Gone before the fields and the window are.
    FieldsBinding(PasteFields &fields, const QList<QLineEdit *> &lines, MemoEdit *memo,
                  QWidget *window);
    // The memo's text stays with the model.
    ~FieldsBinding() override;

private:
    QString memoText() const override;
    void forEachMemoPiece(const std::function<bool(QStringView)> &take) const override;
    qsizetype memoPiecesFrom(qsizetype from, qsizetype most,
                             const std::function<void(QStringView)> &take) const override;
    void replaceMemo(const QString &text) override;
    void reloadMemo(const QString &text) override;
    // keepPlace: the carets stay where they were, as far as the new texts go.
    void showLineTexts(bool keepPlace);
    static QString textNotHandedOver();
    void tellTextRefused(const QString &why);

    PasteFields &m_fields;
    QList<QLineEdit *> m_lines;
    MemoEdit *m_memo;
    QWidget *m_window;
};
