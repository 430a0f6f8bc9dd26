// The installed MIME type as a file manager sees it: the staged tree's
// database beside the system's.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMimeDatabase>
#include <QString>
#include <string>

#include "model/document_file.h"
#include "model/korvane_doc.h"
#include "tests/temp_dir.h"

namespace {

// The document's file as a save writes it.
std::string FileText(const DocumentFileContents& contents) {
  std::string strFile;
  EXPECT_EQ(WriteDocumentFile(contents, strFile), "");
  return strFile;
}

// Before anything asks for a MIME type: the staged data folders, and no user's.
const bool kStagedDataFolders = [] {
  qputenv("XDG_DATA_DIRS", QByteArray(KORVANE_STAGE "/usr/share:/usr/share"));
  qputenv("XDG_DATA_HOME", QByteArray(KORVANE_STAGE "/no-user-data"));
  return true;
}();

const QString kKorvaneType = QStringLiteral("application/x-korvane-document");

QString TypeOf(const std::filesystem::path& path) {
  return QMimeDatabase().mimeTypeForFile(QString::fromStdString(path.string())).name();
}

TEST(InstalledMimeType, KnowsADocumentByItsContentOrItsExtension) {
  const CKorvaneDoc doc;
  const std::string strDocument = FileText(ContentsOf(doc));
  // The keys in another order, written compactly, as a script might.
  const std::string strScripted =
      R"({"version":1,"plate":{"side_a":10,"side_b":20,"thickness":0.375,"correction":0.8,"poisson":0.3},)"
      R"("project":{"client":"A","project":"B","task":"C","project_no":"1","engineer":"D"},"format":"korvane-document"})";
  struct Case {
    const char* pszName;
    std::string strBytes;
    bool bKorvane;
  };
  const Case cases[] = {
      {"panel", strDocument, true},
      {"panel.kvn", strDocument, true},
      {"panel.txt", strDocument, false},
      {"from-a-script", strScripted, true},
      {"legacy.kvn", "", true},
      {"legacy", "", false},
      {"other.json", R"({"format": "geojson", "type": "FeatureCollection"})", false},
      {"notes", "A file named \"format\" in a letter about the korvane-document type.\n", false},
  };
  testutil::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    const std::filesystem::path path = dir.Write(c.pszName, c.strBytes);
    const QString strType = TypeOf(path);
    if (c.bKorvane) {
      EXPECT_EQ(strType, kKorvaneType);
    } else {
      EXPECT_NE(strType, kKorvaneType);
    }
  }
}

TEST(InstalledMimeType, IsAJsonDocumentWithItsOwnIcon) {
  const QMimeType type = QMimeDatabase().mimeTypeForName(kKorvaneType);
  ASSERT_TRUE(type.isValid());
  EXPECT_EQ(type.comment(), QStringLiteral("Korvane document"));
  EXPECT_EQ(type.iconName(), QStringLiteral("application-x-korvane-document"));
  EXPECT_TRUE(type.inherits(QStringLiteral("application/json")));
  EXPECT_EQ(type.preferredSuffix(), QStringLiteral("kvn"));
}

}  // namespace
