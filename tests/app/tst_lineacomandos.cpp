// The executable as a script runs it, with its own registration file and database; the batch
// operations run on SQLite and on the MariaDB test server.

#include "runtime/ComponentRegistry.h"
#include "tests/support/BaseDePrueba.h"
#include "tests/support/Corrida.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace zuvi;
using pruebas::corre;
using pruebas::Corrida;

const QString kProgId = QStringLiteral("ZuviProduccion.Produccion");

class TstLineaComandos : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString basura() const { return m_dir.filePath("basura.db"); }

private slots:
    void initTestCase()
    {
        qputenv("ZUVI_REGISTRO", QFile::encodeName(m_dir.filePath("componentes.ini")));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QFile f(basura());
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096);
    }

    // A file that is not a database is refused, never overwritten.
    // A mistyped --base makes nothing.
    void cleanupTestCase()
    {
        QCOMPARE(QFileInfo(basura()).size(), qint64(4096));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("x.db")) &&
                !QFileInfo::exists(m_dir.filePath("no")));
    }

    void ordenes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");       // 2 bad arguments, 1 database that cannot be opened
        QTest::addColumn<QStringList>("dice"); // in the output or the errors
        QTest::addColumn<QString>("estado");   // of the demo data afterwards
        auto fila = [](const char *nombre, const QString &a, int codigo, const QString &dice,
                       const QString &e = "3 2 0 0 12") { // untouched
            QTest::newRow(nombre) << a.split(' ') << codigo << dice.split('|') << e;
        };
        // Every door to the kit operations refuses the same quantities, before anything runs.
        for (const char *q : {"0", "-1", "2e307", "nan", "inf", "1000000001"})
            for (const char *puerta :
                 {"ensamble SOPORTE 3 %1", "desensamble SOPORTE %1 3",
                  "invoca Ensamble SOPORTE 3 %1 0", "invoca Desensamble SOPORTE %1 3"})
                fila(qPrintable(QString(puerta).arg(q)), QString(puerta).arg(q), 2, "antidad");
        QTest::newRow("invoca Ensamble con comillas")
            << QStringList{"invoca", "Ensamble", "X' OR '1'='1", "3", "1"} << 2
            << QStringList{"X' OR '1'='1", "comillas"} << "3 2 0 0 12";
        fila("--help", "--help", 0, // desregistra, desensamble stand for registra, ensamble too
             "Uso: zuvi-produccion|crea-base|desregistra|invoca|entrega|desensamble|cancela|"
             "--base|--traza-sql|--si");
        fila("entrega sin orden", "entrega", 2, "Faltan argumentos");
        fila("entrega con letras", "entrega abc", 2, "La orden debe ser un número entero");
        fila("entrega de más", "entrega 1 2", 2, "Sobran argumentos");
        fila("ensamble fracción", "ensamble SOPORTE 3 2.5", 2, "La cantidad debe");
        fila("desensamble cantidad", "desensamble SOPORTE abc 1", 2, "La cantidad");
        fila("invoca sin método", "invoca", 2, "Falta el método");
        fila("orden desconocida", "vuela", 2, "Orden desconocida");
        fila("opción desconocida", "--nada", 2, "Opción desconocida");
        fila("base sin valor", "crea-base --base", 2, "Falta el valor de la opción --base");
        fila("demo fuera de lugar", "entrega 1 --demo", 2, "--demo");
        fila("orden inexistente", "entrega 999999", 2, "no existe");
        fila("método inexistente", "invoca NoExiste", 2, "no tiene un método");
        fila("argumento no numérico", "invoca ModificaOp abc", 2, "número entero");
        fila("argumentos de más", "invoca ModificaOp 1 2", 2, "no admite 2");
        fila("kit inexistente", "ensamble NOEXISTE 3 1", 2, "\"NOEXISTE\" no existe");
        fila("no es kit", "invoca Ensamble TORN-01 3 1", 2, "no es un kit");
        fila("ensamble almacén inexistente", "ensamble SOPORTE 99 1", 2, "almacén 99 no existe");
        fila("ensamble orden inexistente", "ensamble SOPORTE 3 1 999", 2, "999 no existe");
        fila("desensamble almacén inexistente", "desensamble SOPORTE 1 7", 2, "almacén 7 no");
        fila("desensamble orden inexistente", "desensamble SOPORTE 1 3 998", 2, "998 no existe");
        fila("cancela inexistente", "cancela 997 --si", 2, "997 no existe");
        fila("entrega por nombre inexistente", "invoca EntregaProductoTerminado 996", 2, "996");
        fila("base carpeta", "crea-base --base " + m_dir.path(), 1, "es una carpeta");
        fila("base archivo que no es base", "crea-base --base " + basura(), 1, "basura");
        fila("base sin servidor", "cancela 1 --base mariadb://u@127.0.0.1:1/x", 1, "conectar");
        fila("base url mal formado", "entrega 1 --base mariadb:x", 1, "no es válida");
        fila("base de otro esquema", "entrega 1 --base mysql://u:Clave123@127.0.0.1/x", 1,
             "mysql://u:***@|no se conoce|mariadb://");
        fila("base en carpeta inexistente", "cancela 1 --si --base " + m_dir.filePath("no/x.db"), 1,
             "No existe la carpeta|crea-base");
        fila("base inexistente", "cancela 1 --si --base " + m_dir.filePath("x.db"), 1,
             "No existe la base de datos");
        fila("usuario más largo que su columna", "entrega 1 --usuario " + QString(31, 'U'), 1,
             "--usuario|31 caracteres|30");
        fila("crea-base --demo otra vez", "crea-base --demo", 0, "datos de demostración");
        fila("entrega", "entrega 1", 0, "entregado", "3 0 0 8 18");
        fila("cancela con --si borra", "cancela 3 --si", 0, "cancelada", "2 2 0 0 12");
        fila("cancela sin terminal: no", "cancela 1", 1, "no se canceló");
        fila("CancelaOp por nombre cierra", "invoca CancelaOp 2 --si", 0, "-1", "3 2 1 0 12");
        fila("ensamble", "ensamble SOPORTE 3 2", 0, "terminado", "3 2 0 4 14");
        fila("desensamble 1,5", "desensamble SOPORTE 1,5 3", 0, "", "3 2 0 4 10.5");
        fila("desensamble kit anidado", "desensamble REPISA 1 3", 2, "REPISA|SOPORTE|kit");
        fila("kit anidado por nombre", "invoca Desensamble REPISA 1 3", 2, "REPISA|SOPORTE|kit");
        fila("ventana sin pantalla", "invoca MuestraCapturaDeFracciones", 0, "Sin pantalla");
        // Short of components: refused, named, nothing posted, whatever the door.
        for (const char *puerta : {"ensamble SOPORTE 3 5000", "invoca Ensamble SOPORTE 3 5000"})
            fila(puerta, puerta, 1, "TORN-01|faltan 15,000|TUER-01|PLAC-01|faltan 4,800");
        fila("desensamble sin existencias", "desensamble SOPORTE 13 3", 1, "SOPORTE|faltan 1");
        fila("csv fuera de lugar", "entrega 1 --csv", 2, "--csv");
        fila("rol mes mal escrito", "rol 2024-13", 2, "AAAA-MM");
        fila("turno fuera de rol", "entrega 1 --turno NOCHE", 2, "--turno");
        fila("rol de un turno", "rol 2024-05 --turno NOCHE", 0,
             "3 empleados|RolMes-2024-05-NOCHE.pdf");
        fila("rol de turno inexistente", "rol 2024-05 --turno NADA", 1, "no existe");
    }

    void ordenes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QStringList, dice);
        QFETCH(QString, estado);
        pruebas::BaseDePrueba base;
        const Corrida c = corre(QStringList{"--base", base.url()} + args);
        const bool rechazoPropio = c.error.contains(u"zuvi-produccion: ") && c.salida.isEmpty();
        QVERIFY2(c.codigo == codigo && (codigo == 0 || rechazoPropio), c.dice());
        for (const QString &texto : dice)
            QVERIFY2((c.salida + c.error).contains(texto), c.dice());
        // Orders, undelivered lines of order 1, order 2 closed, movements, SOPORTE in store 3.
        QStringList visto;
        for (const char *sql :
             {"SELECT COUNT(*) FROM op",
              "SELECT COUNT(*) FROM oppart WHERE op = 1 AND terminado <> cantidad",
              "SELECT cerrado FROM op WHERE op = 2", "SELECT COUNT(*) FROM movimientos",
              "SELECT cantidad FROM existencias WHERE articulo = 'SOPORTE' AND almacen = 3"})
            visto << QString::number(base.escalar(sql).toDouble());
        QCOMPARE(visto.join(' '), estado);
    }

    // crea-base makes a new file in a new folder; the component, unregistered, is registered
    // again on the fly when needed, and said so.
    void creaBaseYRegistro()
    {
        const QString demo = m_dir.filePath("nueva/base.db");
        QCOMPARE(corre({"crea-base", "--demo", "--base", demo}).codigo, 0);
        QCOMPARE(corre({"registra"}).codigo, 0);
        QCOMPARE(QFileInfo(components::libraryFor(kProgId)).fileName(), "ZuviProduccion.so");
        QCOMPARE(corre({"desregistra"}).codigo, 0);
        QVERIFY(components::libraryFor(kProgId).isEmpty());
        const Corrida c = corre({"invoca", "CancelaOp", "1", "--si", "--base", demo});
        QVERIFY2(c.codigo == 0 && c.error.contains(u"no estaba registrado") && c.salida == "-1\n",
                 c.dice());
    }
};

QTEST_MAIN(TstLineaComandos)
#include "tst_lineacomandos.moc"
