#include <QTest>
class TestBmpReader : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestBmpReader)
#include "tst_bmpreader.moc"
