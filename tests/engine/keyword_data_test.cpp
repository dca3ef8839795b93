// The two keyword files the program carries: their exact bytes on disk and
// in the built-in data, and the entries they give.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/keyword_list.h"
#include "engine/text_stream.h"
#include "resources/keyword_data.h"
#include "tests/engine/test_files.h"

namespace {

// The entries in file order.
const char* const CppEntries[] = {"__asm",       "__cdecl",
                                  "__cs",        "__declspec",
                                  "__ds",        "__es",
                                  "__except",    "__export",
                                  "__far",       "__fastcall",
                                  "__fastthis",  "__finally",
                                  "__huge",      "__import",
                                  "__interrupt", "__loadds",
                                  "__near",      "__pascal",
                                  "__rtti",      "__saveregs",
                                  "__seg",       "__slowthis",
                                  "__ss",        "__try",
                                  "_asm",        "_cdecl",
                                  "_cs",         "_ds",
                                  "_es",         "_export",
                                  "_far",        "_fastcall",
                                  "_huge",       "_import",
                                  "_interrupt",  "_loadds",
                                  "_near",       "_pascal",
                                  "_saveregs",   "_seg",
                                  "_ss",         "asm",
                                  "auto",        "bool",
                                  "break",       "case",
                                  "catch",       "cdecl",
                                  "char",        "class",
                                  "const",       "const_cast",
                                  "continue",    "default",
                                  "delete",      "do",
                                  "double",      "dynamic_cast",
                                  "else",        "enum",
                                  "export",      "explicit",
                                  "extern",      "false",
                                  "far",         "float",
                                  "for",         "friend",
                                  "goto",        "huge",
                                  "if",          "inline",
                                  "int",         "interrupt",
                                  "long",        "mutable",
                                  "namespace",   "near",
                                  "new",         "operator",
                                  "pascal",      "private",
                                  "protected",   "public",
                                  "register",    "reinterpret_cast",
                                  "return",      "short",
                                  "signed",      "sizeof",
                                  "static",      "static_cast",
                                  "struct",      "switch",
                                  "template",    "this",
                                  "throw",       "true",
                                  "try",         "typedef",
                                  "typeid",      "typename",
                                  "union",       "unsigned",
                                  "using",       "virtual",
                                  "void",        "volatile",
                                  "wchar_t",     "while"};

const char* const JavaKeywords[] = {
    "abstract",     "break",     "byte",   "boolean",    "catch",   "case",      "class",      "char",   "continue",
    "default",      "double",    "do",     "else",       "extends", "false",     "final",      "float",  "for",
    "finally",      "if",        "import", "implements", "int",     "interface", "instanceof", "long",   "length",
    "native",       "new",       "null",   "package",    "private", "protected", "public",     "return", "switch",
    "synchronized", "short",     "static", "super",      "try",     "true",      "this",       "throw",  "throws",
    "threadsafe",   "transient", "void",   "while"};

const char* const JavaClassNames[] = {"AbstractMethodError",
                                      "AccessException",
                                      "Acl",
                                      "AclEntry",
                                      "AclNotFoundException",
                                      "ActionEvent",
                                      "ActionListener",
                                      "Adjustable",
                                      "AdjustmentEvent",
                                      "AdjustmentListener",
                                      "Adler32",
                                      "AlreadyBoundException",
                                      "Applet",
                                      "AppletContext",
                                      "AppletStub",
                                      "AreaAveragingScaleFilter",
                                      "ArithmeticException",
                                      "Array",
                                      "ArrayIndexOutOfBoundsException",
                                      "ArrayStoreException",
                                      "AudioClip",
                                      "AWTError",
                                      "AWTEvent",
                                      "AWTEventMulticaster",
                                      "AWTException",
                                      "BeanDescriptor",
                                      "BeanInfo",
                                      "Beans",
                                      "BigDecimal",
                                      "BigInteger",
                                      "BindException",
                                      "BitSet",
                                      "Boolean",
                                      "BorderLayout",
                                      "BreakIterator",
                                      "BufferedInputStream",
                                      "BufferedOutputStream",
                                      "BufferedReader",
                                      "BufferedWriter",
                                      "Button",
                                      "ButtonPeer",
                                      "Byte",
                                      "ByteArrayInputStream",
                                      "ByteArrayOutputStream",
                                      "Calendar",
                                      "CallableStatement",
                                      "Canvas",
                                      "CanvasPeer",
                                      "Certificate",
                                      "Character",
                                      "CharacterIterator",
                                      "CharArrayReader",
                                      "CharArrayWriter",
                                      "CharConversionException",
                                      "Checkbox",
                                      "CheckboxGroup",
                                      "CheckboxMenuItem",
                                      "CheckboxMenuItemPeer",
                                      "CheckboxPeer",
                                      "CheckedInputStream",
                                      "CheckedOutputStream",
                                      "Checksum",
                                      "Choice",
                                      "ChoiceFormat",
                                      "ChoicePeer",
                                      "Class",
                                      "ClassCastException",
                                      "ClassCircularityError",
                                      "ClassFormatError",
                                      "ClassLoader",
                                      "ClassNotFoundException",
                                      "Clipboard",
                                      "ClipboardOwner",
                                      "Cloneable",
                                      "CloneNotSupportedException",
                                      "CollationElementIterator",
                                      "CollationKey",
                                      "Collator",
                                      "Color",
                                      "ColorModel",
                                      "Compiler",
                                      "Component",
                                      "ComponentAdapter",
                                      "ComponentEvent",
                                      "ComponentListener",
                                      "ComponentPeer",
                                      "ConnectException",
                                      "ConnectIOException",
                                      "Connection",
                                      "Constructor",
                                      "Container",
                                      "ContainerAdapter",
                                      "ContainerEvent",
                                      "ContainerListener",
                                      "ContainerPeer",
                                      "ContentHandler",
                                      "ContentHandlerFactory",
                                      "CRC32",
                                      "CropImageFilter",
                                      "Cursor",
                                      "Customizer",
                                      "CardLayout",
                                      "DatabaseMetaData",
                                      "DataFlavor",
                                      "DataFormatException",
                                      "DatagramPacket",
                                      "DatagramSocket",
                                      "DatagramSocketImpl",
                                      "DataInput",
                                      "DataInputStream",
                                      "DataOutput",
                                      "DataOutputStream",
                                      "DataTruncation",
                                      "Date",
                                      "DateFormat",
                                      "DateFormatSymbols",
                                      "DecimalFormat",
                                      "DecimalFormatSymbols",
                                      "Deflater",
                                      "DeflaterOutputStream",
                                      "DGC",
                                      "Dialog",
                                      "DialogPeer",
                                      "Dictionary",
                                      "DigestException",
                                      "DigestInputStream",
                                      "DigestOutputStream",
                                      "Dimension",
                                      "DirectColorModel",
                                      "Double",
                                      "Driver",
                                      "DriverManager",
                                      "DriverPropertyInfo",
                                      "DSAKey",
                                      "DSAKeyPairGenerator",
                                      "DSAParams",
                                      "DSAPrivateKey",
                                      "DSAPublicKey",
                                      "EmptyStackException",
                                      "Enumeration",
                                      "EOFException",
                                      "Error",
                                      "Event",
                                      "EventListener",
                                      "EventObject",
                                      "EventQueue",
                                      "EventSetDescriptor",
                                      "Exception",
                                      "ExceptionInInitializerError",
                                      "ExportException",
                                      "FeatureDescriptor",
                                      "Field",
                                      "FieldPosition",
                                      "File",
                                      "FileDescriptor",
                                      "FileDialog",
                                      "FileDialogPeer",
                                      "FileInputStream",
                                      "FilenameFilter",
                                      "FileNameMap",
                                      "FileNotFoundException",
                                      "FileOutputStream",
                                      "FileReader",
                                      "FileWriter",
                                      "FilteredImageSource",
                                      "FilterInputStream",
                                      "FilterOutputStream",
                                      "FilterReader",
                                      "FilterWriter",
                                      "Float",
                                      "FlowLayout",
                                      "FocusAdapter",
                                      "FocusEvent",
                                      "FocusListener",
                                      "Font",
                                      "FontMetrics",
                                      "FontPeer",
                                      "Format",
                                      "Frame",
                                      "FramePeer",
                                      "Graphics",
                                      "GregorianCalendar",
                                      "GridBagConstraints",
                                      "GridBagLayout",
                                      "GridLayout",
                                      "Group",
                                      "GZIPInputStream",
                                      "GZIPOutputStream",
                                      "Hashtable",
                                      "HttpURLConnection",
                                      "Identity",
                                      "IdentityScope",
                                      "IllegalAccessError",
                                      "IllegalAccessException",
                                      "IllegalArgumentException",
                                      "IllegalComponentStateException",
                                      "IllegalMonitorStateException",
                                      "IllegalStateException",
                                      "IllegalThreadStateException",
                                      "Image",
                                      "ImageConsumer",
                                      "ImageFilter",
                                      "ImageObserver",
                                      "ImageProducer",
                                      "IncompatibleClassChangeError",
                                      "IndexColorModel",
                                      "IndexedPropertyDescriptor",
                                      "IndexOutOfBoundsException",
                                      "InetAddress",
                                      "Inflater",
                                      "InflaterInputStream",
                                      "InputEvent",
                                      "InputStream",
                                      "InputStreamReader",
                                      "Insets",
                                      "InstantiationError",
                                      "InstantiationException",
                                      "Integer",
                                      "InternalError",
                                      "InterruptedException",
                                      "InterruptedIOException",
                                      "IntrospectionException",
                                      "Introspector",
                                      "InvalidClassException",
                                      "InvalidKeyException",
                                      "InvalidObjectException",
                                      "InvalidParameterException",
                                      "InvocationTargetException",
                                      "IOException",
                                      "ItemEvent",
                                      "ItemListener",
                                      "ItemSelectable",
                                      "Key",
                                      "KeyAdapter",
                                      "KeyEvent",
                                      "KeyException",
                                      "KeyListener",
                                      "KeyManagementException",
                                      "KeyPair",
                                      "KeyPairGenerator",
                                      "Label",
                                      "LabelPeer",
                                      "LastOwnerException",
                                      "LayoutManager",
                                      "LayoutManager2",
                                      "Lease",
                                      "LightweightPeer",
                                      "LineNumberInputStream",
                                      "LineNumberReader",
                                      "LinkageError",
                                      "List",
                                      "ListPeer",
                                      "ListResourceBundle",
                                      "LoaderHandler",
                                      "Locale",
                                      "LocateRegistry",
                                      "LogStream",
                                      "Long",
                                      "MalformedURLException",
                                      "MarshalException",
                                      "Math",
                                      "MediaTracker",
                                      "Member",
                                      "MemoryImageSource",
                                      "Menu",
                                      "MenuBar",
                                      "MenuBarPeer",
                                      "MenuComponent",
                                      "MenuComponentPeer",
                                      "MenuContainer",
                                      "MenuItem",
                                      "MenuItemPeer",
                                      "MenuPeer",
                                      "MenuShortcut",
                                      "MessageDigest",
                                      "MessageFormat",
                                      "Method",
                                      "MethodDescriptor",
                                      "MissingResourceException",
                                      "Modifier",
                                      "MouseAdapter",
                                      "MouseEvent",
                                      "MouseListener",
                                      "MouseMotionAdapter",
                                      "MouseMotionListener",
                                      "MulticastSocket",
                                      "Naming",
                                      "NegativeArraySizeException",
                                      "NoClassDefFoundError",
                                      "NoRouteToHostException",
                                      "NoSuchAlgorithmException",
                                      "NoSuchElementException",
                                      "NoSuchFieldError",
                                      "NoSuchFieldException",
                                      "NoSuchMethodError",
                                      "NoSuchMethodException",
                                      "NoSuchObjectException",
                                      "NoSuchProviderException",
                                      "NotActiveException",
                                      "NotBoundException",
                                      "NotOwnerException",
                                      "NotSerializableException",
                                      "NullPointerException",
                                      "Number",
                                      "NumberFormat",
                                      "NumberFormatException",
                                      "Object",
                                      "ObjectInput",
                                      "ObjectInputStream",
                                      "ObjectInputValidation",
                                      "ObjectOutput",
                                      "ObjectOutputStream",
                                      "ObjectStreamClass",
                                      "ObjectStreamException",
                                      "ObjID",
                                      "Observable",
                                      "Observer",
                                      "Operation",
                                      "OptionalDataException",
                                      "OutOfMemoryError",
                                      "OutputStream",
                                      "OutputStreamWriter",
                                      "Owner",
                                      "PaintEvent",
                                      "Panel",
                                      "PanelPeer",
                                      "ParameterDescriptor",
                                      "ParseException",
                                      "ParsePosition",
                                      "Permission",
                                      "PipedInputStream",
                                      "PipedOutputStream",
                                      "PipedReader",
                                      "PipedWriter",
                                      "PixelGrabber",
                                      "Point",
                                      "Polygon",
                                      "PopupMenu",
                                      "PopupMenuPeer",
                                      "PreparedStatement",
                                      "Principal",
                                      "PrintGraphics",
                                      "PrintJob",
                                      "PrintStream",
                                      "PrintWriter",
                                      "PrivateKey",
                                      "Process",
                                      "Properties",
                                      "PropertyChangeEvent",
                                      "PropertyChangeListener",
                                      "PropertyChangeSupport",
                                      "PropertyDescriptor",
                                      "PropertyEditor",
                                      "PropertyEditorManager",
                                      "PropertyEditorSupport",
                                      "PropertyResourceBundle",
                                      "PropertyVetoException",
                                      "ProtocolException",
                                      "Provider",
                                      "ProviderException",
                                      "PublicKey",
                                      "PushbackInputStream",
                                      "PushbackReader",
                                      "Random",
                                      "RandomAccessFile",
                                      "Reader",
                                      "Rectangle",
                                      "Registry",
                                      "RegistryHandler",
                                      "Remote",
                                      "RemoteCall",
                                      "RemoteException",
                                      "RemoteObject",
                                      "RemoteRef",
                                      "RemoteServer",
                                      "RemoteStub",
                                      "ReplicateScaleFilter",
                                      "ResourceBundle",
                                      "ResultSet",
                                      "ResultSetMetaData",
                                      "RGBImageFilter",
                                      "RMIClassLoader",
                                      "RMIFailureHandler",
                                      "RMISecurityException",
                                      "RMISecurityManager",
                                      "RMISocketFactory",
                                      "RuleBasedCollator",
                                      "Runnable",
                                      "Runtime",
                                      "RuntimeException",
                                      "Scrollbar",
                                      "ScrollbarPeer",
                                      "ScrollPane",
                                      "ScrollPanePeer",
                                      "SecureRandom",
                                      "Security",
                                      "SecurityException",
                                      "SecurityManager",
                                      "SequenceInputStream",
                                      "Serializable",
                                      "ServerCloneException",
                                      "ServerError",
                                      "ServerException",
                                      "ServerNotActiveException",
                                      "ServerRef",
                                      "ServerRuntimeException",
                                      "ServerSocket",
                                      "Shape",
                                      "Short",
                                      "Signature",
                                      "SignatureException",
                                      "Signer",
                                      "SimpleBeanInfo",
                                      "SimpleDateFormat",
                                      "SimpleTimeZone",
                                      "Skeleton",
                                      "SkeletonMismatchException",
                                      "SkeletonNotFoundException",
                                      "Socket",
                                      "SocketException",
                                      "SocketImpl",
                                      "SocketImplFactory",
                                      "SocketSecurityException",
                                      "SQLException",
                                      "SQLWarning",
                                      "Stack",
                                      "StackOverflowError",
                                      "Statement",
                                      "StreamCorruptedException",
                                      "StreamTokenizer",
                                      "String",
                                      "StringBuffer",
                                      "StringBufferInputStream",
                                      "StringCharacterIterator",
                                      "StringIndexOutOfBoundsException",
                                      "StringReader",
                                      "StringSelection",
                                      "StringTokenizer",
                                      "StringWriter",
                                      "StubNotFoundException",
                                      "SyncFailedException",
                                      "System",
                                      "SystemColor",
                                      "TextArea",
                                      "TextAreaPeer",
                                      "TextComponent",
                                      "TextComponentPeer",
                                      "TextEvent",
                                      "TextField",
                                      "TextFieldPeer",
                                      "TextListener",
                                      "Thread",
                                      "ThreadDeath",
                                      "ThreadGroup",
                                      "Throwable",
                                      "Time",
                                      "Timestamp",
                                      "TimeZone",
                                      "Toolkit",
                                      "TooManyListenersException",
                                      "Transferable",
                                      "Types",
                                      "UID",
                                      "UnexpectedException",
                                      "UnicastRemoteObject",
                                      "UnknownError",
                                      "UnknownHostException",
                                      "UnknownServiceException",
                                      "UnmarshalException",
                                      "Unreferenced",
                                      "UnsatisfiedLinkError",
                                      "UnsupportedEncodingException",
                                      "UnsupportedFlavorException",
                                      "URL",
                                      "URLConnection",
                                      "URLEncoder",
                                      "URLStreamHandler",
                                      "URLStreamHandlerFactory",
                                      "UTFDataFormatException",
                                      "Vector",
                                      "VerifyError",
                                      "VetoableChangeListener",
                                      "VetoableChangeSupport",
                                      "VirtualMachineError",
                                      "Visibility",
                                      "VMID",
                                      "Void",
                                      "Window",
                                      "WindowAdapter",
                                      "WindowEvent",
                                      "WindowListener",
                                      "WindowPeer",
                                      "WriteAbortedException",
                                      "Writer",
                                      "ZipEntry",
                                      "ZipException",
                                      "ZipFile",
                                      "ZipInputStream",
                                      "ZipOutputStream"};

// The file cut at CR LF; fails the test on a line end of any other kind.
std::vector<std::string> linesOf(const std::string& bytes) {
  // Each element is one line with its CR LF removed. A blank line in the middle of the file
  // becomes an empty string.
  std::vector<std::string> lines;
  // Offset of the first byte of the line not yet cut. Empty input never enters the loop and gives
  // an empty vector with no failure.
  std::size_t start = 0;
  // A final CR LF moves start exactly to bytes.size(), which ends the loop, so a file that ends
  // properly yields no empty trailing line. For example, "a\r\nb\r\n" gives {"a", "b"}.
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    // Bytes left after the last CR LF are reported as a failure.
    EXPECT_NE(end, std::string::npos) << "last line has no CR LF";
    // The remaining bytes are then dropped, so "a\r\nb" gives {"a"} along with one failure. Any
    // comparison with an expected list that includes the last line also fails.
    if (end == std::string::npos) break;
    // end - start is the line length without the CR LF. For "ab\r\n" with start 0, end is 2 and
    // the line is "ab".
    lines.push_back(bytes.substr(start, end - start));
    // Two bytes skip the CR LF, so the next search starts at the first byte of the next line.
    start = end + 2;
  }
  // Each kept line must hold no CR and no LF. A line end of another kind, such as a bare LF inside
  // a CR LF file, is then reported as a failure with the whole line shown.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  }
  // The lines are returned even after a failed check, so the caller's own comparisons still run
  // and report what differs.
  return lines;
}

// Only the space character is stripped; tabs and other blanks stay. A line made only of spaces, or
// an empty one, becomes "". For example, " Adjustable " gives "Adjustable".
std::string trimmed(const std::string& line) {
  // Index of the first non-space byte, or npos when the line has no other byte.
  std::size_t first = line.find_first_not_of(' ');
  // When first is found, last is found too, since the same byte is not a space. That keeps last -
  // first + 1 positive on the branch that uses it.
  std::size_t last = line.find_last_not_of(' ');
  // For " ab " first is 1 and last is 2, so the result is the 2 bytes from index 1, "ab".
  return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// Turns a fixed array of C strings into a vector of std::string, so EXPECT_EQ can compare it with
// the lines read from a file element by element. On a mismatch it prints both sides. N is deduced
// from the array, so adding an entry to a list needs no count updated here.
template <std::size_t N>
std::vector<std::string> listOf(const char* const (&entries)[N]) {
  // Each const char* becomes a std::string built up to its terminating NUL.
  return std::vector<std::string>(std::begin(entries), std::end(entries));
}

// The C/C++ keyword file must be exactly its entries, one per CR LF line, with no blank lines, no
// spaces and nothing after the last line end.
TEST(KeywordData, CppFileHas110PlainLines) {
  // The raw bytes of the file as shipped. No line-end translation is applied, which is what lets
  // the CR LF checks in linesOf mean anything.
  const std::string bytes = testfiles::readBytes(testfiles::resource("pelkor.tok"));
  // With the lines equal to the 110 entries and every line ending in CR LF, the 893 bytes are the
  // entries' 673 bytes plus 220 bytes of line ends. Any extra byte, missing byte or changed line
  // end changes this size.
  EXPECT_EQ(bytes.size(), 893u);
  std::vector<std::string> lines = linesOf(bytes);
  // The comparison covers both order and count, so a reordered, missing or duplicated keyword
  // fails here.
  EXPECT_EQ(lines, listOf(CppEntries));
  // No space anywhere in the file, not even at a line end, unlike the Java file checked below.
  EXPECT_EQ(bytes.find(' '), std::string::npos);
}

// The Java file holds keywords, then a "//class" separator line, then class names. Some lines
// carry a single space at either end, and this test fixes exactly which ones.
TEST(KeywordData, JavaFileHasKeywordsSeparatorAndClassNames) {
  // The raw bytes of the file as shipped, with no line-end translation.
  const std::string bytes = testfiles::readBytes(testfiles::resource("tumbrel.tok"));
  // The 549 lines with their CR LF pairs take 1098 bytes, so the line contents, trailing and
  // leading spaces included, add up to 7527 bytes. Adding or removing a single space anywhere
  // changes this size.
  EXPECT_EQ(bytes.size(), 8625u);
  std::vector<std::string> lines = linesOf(bytes);
  // ASSERT rather than EXPECT: with fewer than 50 lines, the indexing of lines[49] below would
  // read out of range, so the test stops here instead.
  ASSERT_EQ(lines.size(), 549u);
  // The separator line is compared untrimmed, so it must carry no spaces at all.
  EXPECT_EQ(lines[49], "//class");

  std::vector<std::string> keywords;
  std::vector<std::string> classNames;
  int keywordTrailing = 0;
  int classTrailing = 0;
  std::vector<std::string> leading;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (i == 49) continue;
    // The empty check comes first because back() on an empty string is undefined.
    const bool trailing = !line.empty() && line.back() == ' ';
    // Lines are collected here before the trimming below, so the leading space is still present to
    // test.
    if (!line.empty() && line.front() == ' ') leading.push_back(line);
    // Index 49 never reaches this point, so i < 49 means a keyword line and i > 49 a class-name
    // line. For example, i = 48 gives the keyword "while" and i = 50 gives the class name
    // "AbstractMethodError".
    if (i < 49) {
      keywords.push_back(trimmed(line));
      keywordTrailing += trailing ? 1 : 0;
    } else {
      // The class name is stored trimmed, so " Adjustable " takes its place in the list as
      // "Adjustable".
      classNames.push_back(trimmed(line));
      classTrailing += trailing ? 1 : 0;
    }
    // At most one space at either end, none inside.
    EXPECT_EQ(trimmed(line).find(' '), std::string::npos) << line;
    // At most two spaces in all may surround the name. The whole line is printed on failure so the
    // offending spaces can be seen.
    EXPECT_LE(line.size() - trimmed(line).size(), 2u) << line;
  }
  // Both sides are compared after trimming, so this checks the names and their order but not the
  // spaces; those are fixed by the counts that follow.
  EXPECT_EQ(keywords, listOf(JavaKeywords));
  EXPECT_EQ(classNames, listOf(JavaClassNames));
  // 32 of the 49 keyword lines end in one space, and the other 17 end directly at CR LF.
  EXPECT_EQ(keywordTrailing, 32);
  // 474 of the 499 class-name lines end in a space, and 25 do not.
  EXPECT_EQ(classTrailing, 474);
  // Exactly one line in the whole file starts with a space, and it also ends with one.
  EXPECT_EQ(leading, std::vector<std::string>{" Adjustable "});
}

// The keyword data compiled into the program must equal the shipped files byte for byte, CR LF and
// spaces included. Either source then gives the same entries.
TEST(KeywordData, BuiltInBytesAreTheFiles) {
  struct Row {
    Language language;
    const char* file;
  };
  // Language::C pairs with the C/C++ file and Language::Java with the Java file. Each Row is
  // copied out of the initializer list, which is enough for two plain fields.
  for (Row row : {Row{Language::C, "pelkor.tok"}, Row{Language::Java, "tumbrel.tok"}}) {
    // The returned KeywordData is read only through its bytes pointer and its size here.
    KeywordData data = builtInKeywords(row.language);
    // The string is built from a pointer and a length, so the comparison is bounded by size and
    // needs no terminating NUL. A NUL inside the data would still be compared like any other byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.bytes), data.size),
              testfiles::readBytes(testfiles::resource(row.file)))
        << row.file;
  }
}

// readKeywordText splits the lines by language. The counts show that Java mode sends lines after
// "//class" to the class names, while C mode puts every line, the separator included, into the
// keywords.
TEST(KeywordData, JavaFileReadInEitherMode) {
  KeywordData java = builtInKeywords(Language::Java);
  KeywordData cpp = builtInKeywords(Language::C);
  // Each reading fills its own pair of lists, so entries from one language mode never mix into
  // another's counts.
  struct Read {
    KeywordList keywords;
    KeywordList classNames;
  };
  // The KeywordData is taken by value: it is a pointer and a size, so the lambda reads the same
  // built-in bytes each time. The lists are filled through the reference.
  auto read = [](KeywordData data, Language language, Read& lists) {
    TextReader text;
    // The reader is given the built-in bytes and their size directly, with no file opened.
    text.openBytes(data.bytes, data.size);
    readKeywordText(lists.keywords, lists.classNames, text, language);
  };

  // The Java file read as Java.
  Read javaAsJava;
  read(java, Language::Java, javaAsJava);
  // The separator line itself is counted in neither list: 49 + 499 makes 548 of the 549 lines.
  EXPECT_EQ(javaAsJava.keywords.count, 49);
  EXPECT_EQ(javaAsJava.classNames.count, 499);
  // In the file this name is " Adjustable ", with a space at both ends. Finding it bare shows that
  // reading drops those spaces.
  EXPECT_NE(contains(javaAsJava.classNames, "Adjustable"), 0);
  // A keyword from just before the separator, whose file line ends in a space, is found under its
  // bare name.
  EXPECT_NE(contains(javaAsJava.keywords, "threadsafe"), 0);

  // In C/C++ mode the class names become keywords and the separator an entry.
  Read javaAsCpp;
  // The same Java bytes read in C/C++ mode.
  read(java, Language::C, javaAsCpp);
  // All 549 lines are counted as keywords: the 49 keywords, the "//class" line and the 499 class
  // names.
  EXPECT_EQ(javaAsCpp.keywords.count, 549);
  EXPECT_EQ(javaAsCpp.classNames.count, 0);
  // A name from after the separator is found among the keywords, because this mode does not split
  // at the separator.
  EXPECT_NE(contains(javaAsCpp.keywords, "String"), 0);
  // The separator is stored as an ordinary entry, so in C mode a lookup of "//class" succeeds.
  EXPECT_NE(contains(javaAsCpp.keywords, "//class"), 0);

  // The C/C++ file read as Java.
  Read cppAsJava;
  read(cpp, Language::Java, cppAsJava);
  // The C/C++ file has no "//class" line, so all 110 of its lines stay keywords.
  EXPECT_EQ(cppAsJava.keywords.count, 110);
  // With no separator to start them, the class-name list stays empty.
  EXPECT_EQ(cppAsJava.classNames.count, 0);
}

}  // namespace
