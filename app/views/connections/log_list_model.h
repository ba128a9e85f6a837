#pragma once

#include "common/log/log.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quenzit {

// The rows of the logs page, newest first (row 0 is the newest line). Lines carry no id; the bounded log
// drops the oldest and appends the newest, so a new list that continues the shown one is applied as removals
// at the front and insertions at the back of the log (the end and the start of the rows); any other change
// resets the rows.
class LogListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PayloadRole = Qt::UserRole + 1, LevelRole, DateTimeRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(rows_.size()); }

    // The lines oldest first, as the log keeps them.
    void setLines(std::vector<Log> lines);

signals:
    void countChanged();

private:
    std::vector<Log> rows_;
};

} // namespace quenzit
