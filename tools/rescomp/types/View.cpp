// 'View': a 16-bit version, then the root view as a tagged object reference, written by the
// object stream writer so that every field lands where the view classes' readers read it.
//
//   resource 'View' 1000 {
//     version 1
//     object "KWindow" {               // tag 2, by class name
//       rect16 0 0 200 300  long 5  short -1  byte 1  boolean true  ostype 'wind'
//       point32 10 20  rect32 0 0 10 10  pstring "Title"
//       object 'view' { ... }           // tag 3, by stream key (a name may follow the key)
//       null                            // tag 0
//       ref 1                           // tag 1, the first object of the stream
//     }
//   }
#include "tools/rescomp/Compiler.h"

#include "foundation/Failure.h"
#include "foundation/ObjectStream.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TMemoryStream.h"

namespace rescomp {
namespace {

constexpr int kMaxNesting = 256;

void CompileReference(Parser& parser, TObjectStreamWriter& writer, int depth);

int16_t Short(Parser& parser) {
    return static_cast<int16_t>(parser.Int(-32768, 32767));
}
int32_t Long(Parser& parser) {
    return static_cast<int32_t>(parser.Int(INT32_MIN, INT32_MAX));
}

// The fields and nested references of one object, up to its closing brace.
void CompileObjectBody(Parser& parser, TObjectStreamWriter& writer, int depth) {
    parser.Open();
    while (!parser.AtClose()) {
        if (parser.Accept("long")) {
            writer.WriteLong(Long(parser));
        } else if (parser.Accept("short")) {
            writer.WriteShort(Short(parser));
        } else if (parser.Accept("byte")) {
            writer.WriteByte(static_cast<uint8_t>(parser.Int(-128, 255)));
        } else if (parser.Accept("boolean")) {
            const std::string value = parser.Word();
            if (value != "true" && value != "false") parser.Fail("'true' or 'false' was expected");
            writer.WriteBoolean(value == "true");
        } else if (parser.Accept("ostype")) {
            writer.WriteOSType(parser.Code());
        } else if (parser.Accept("rect16")) {
            Rect16 rect;
            rect.top = Short(parser), rect.left = Short(parser);
            rect.bottom = Short(parser), rect.right = Short(parser);
            writer.WriteRect16(rect);
        } else if (parser.Accept("point32")) {
            Point32 point;
            point.v = Long(parser), point.h = Long(parser);
            writer.WritePoint32(point);
        } else if (parser.Accept("rect32")) {
            Rect32 rect;
            rect.top = Long(parser), rect.left = Long(parser);
            rect.bottom = Long(parser), rect.right = Long(parser);
            writer.WriteRect32(rect);
        } else if (parser.Accept("pstring")) {
            writer.WritePString(parser.Text(255).c_str());
        } else {
            CompileReference(parser, writer, depth + 1);
        }
    }
    parser.Close();
}

void CompileReference(Parser& parser, TObjectStreamWriter& writer, int depth) {
    if (depth > kMaxNesting) parser.Fail("objects are nested too deeply");
    if (parser.Accept("null")) {
        writer.WriteNullRef();
    } else if (parser.Accept("ref")) {
        writer.WriteBackRef(static_cast<int32_t>(parser.Int(1, INT32_MAX)));
    } else if (parser.Accept("object")) {
        if (parser.NextIs(Token::Code)) {
            const uint32_t key = parser.Code();
            const std::string name = parser.NextIs(Token::String) ? parser.Text(31) : std::string();
            writer.BeginObjectByKey(key, name.c_str());
        } else {
            writer.BeginObjectByName(parser.Text(31).c_str());
        }
        CompileObjectBody(parser, writer, depth);
        writer.EndObject();
    } else {
        parser.Fail("a field, 'object', 'null' or 'ref' was expected");
    }
}

} // namespace

void CompileView(Parser& parser, Bytes& out) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 256);
    TObjectStreamWriter writer(stream);
    TFailureFrame frame;
    try {
        parser.Expect("version");
        writer.WriteShort(Short(parser));
        CompileReference(parser, writer, 0);
        if (!parser.AtClose()) parser.Fail("one root reference was expected");
        frame.Remove();
    } catch (const TFailure& failure) { // the writer refused a value: report it at the source
        parser.Fail("the view could not be written (failure " + std::to_string(failure.Number()) + ")");
    }
    const uint8_t* bytes = stream.GetStart();
    out.Append(std::vector<uint8_t>(bytes, bytes + stream.Offset()));
}

} // namespace rescomp
