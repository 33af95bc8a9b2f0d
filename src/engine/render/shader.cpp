/*
 * Builds GLSL programs from source text and keeps them by path. LoadFolder reads file pairs and
 * passes them to Register, which expands the include lines of both sources, has Shader::Compile
 * build the program and stores it on success for Find. Compile also records the program's uniforms
 * and gives the samplers their texture units. Include files come from the folder LoadFolder was
 * last given, so a source with includes can be registered by hand only after that call.
 */
#include "engine/render/shader.h"

#include "engine/base/log.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cs {
namespace {

// Expand counts the top source as depth 0, so include lines at depth 4 are refused. This also ends
// a file that includes itself.
constexpr int kMaxIncludeDepth = 4;

// Returns false, with `text` untouched, when the file cannot be opened; an empty file gives empty
// text and true.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// The length GL reports counts the closing null, so trailing nulls are cut along with newlines.
// The string has at least one character even when GL reports 0.
std::string InfoLog(unsigned id, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  program ? glGetProgramInfoLog(id, length, nullptr, log.data()) : glGetShaderInfoLog(id, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

GlObject CompileStage(const std::string& path, unsigned stage, const std::string& source) {
  GlObject shader(GlKind::Shader, stage);
  const char* text = source.c_str();
  // The null length array makes GL read up to the closing null. GL copies the text, so `source`
  // need not outlive the call.
  glShaderSource(shader.Id(), 1, &text, nullptr);
  glCompileShader(shader.Id());
  GLint ok = 0;
  glGetShaderiv(shader.Id(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::Error("{}.{}: does not compile: {}", path, stage == GL_VERTEX_SHADER ? "vert" : "frag",
               InfoLog(shader.Id(), false));
    return {};
  }
  return shader;
}

// Compile gives a texture unit to these types only; a shader that uses another sampler type needs
// it added here.
bool IsSampler(unsigned type) {
  return type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW;
}

}  // namespace

std::shared_ptr<Shader> Shader::Compile(const std::string& path, const std::string& vertexSource,
                                        const std::string& fragmentSource) {
  // Both stages are compiled before either is tested, so one build logs the errors of both.
  GlObject vertex = CompileStage(path, GL_VERTEX_SHADER, vertexSource);
  GlObject fragment = CompileStage(path, GL_FRAGMENT_SHADER, fragmentSource);
  if (!vertex || !fragment) return nullptr;
  std::shared_ptr<Shader> shader(new Shader());
  shader->path_ = path;
  shader->program_ = GlObject(GlKind::Program);
  const unsigned program = shader->Id();
  glAttachShader(program, vertex.Id());
  glAttachShader(program, fragment.Id());
  // Attribute locations take effect at link time, so these calls must stay before glLinkProgram.
  glBindAttribLocation(program, kAttribPosition, "aPosition");
  glBindAttribLocation(program, kAttribNormal, "aNormal");
  glBindAttribLocation(program, kAttribUv, "aUv");
  glBindAttribLocation(program, kAttribColour, "aColour");
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("{}: does not link: {}", path, InfoLog(program, true));
    return nullptr;
  }
  // GL keeps a deleted shader alive while it is attached; detaching lets both stages go.
  glDetachShader(program, vertex.Id());
  glDetachShader(program, fragment.Id());

  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i writes to the program in use, so this must come before the samplers get their
  // units. The program is still in use on return.
  glUseProgram(program);
  // Units follow the order in which GL lists the uniforms: for sampler, vec4, sampler, the two
  // samplers get 0 and 1.
  int nextUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
    ShaderUniform uniform;
    uniform.name.assign(name, static_cast<std::size_t>(length));
    // GL lists an array as `name[0]`; it is stored as `name`, while the location is looked up with
    // the full text.
    if (const auto bracket = uniform.name.find('['); bracket != std::string::npos) uniform.name.resize(bracket);
    uniform.location = glGetUniformLocation(program, name);
    uniform.type = type;
    if (uniform.location < 0) continue;  // inside a uniform block
    if (IsSampler(type)) {
      uniform.textureUnit = nextUnit++;
      glUniform1i(uniform.location, uniform.textureUnit);
    }
    shader->uniforms_.push_back(std::move(uniform));
  }
  return shader;
}

// A pair that fails is logged and the rest still load, so false does not mean that nothing was
// registered. A .frag without a .vert is passed over.
bool ShaderLibrary::LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  folder_ = folder;
  bool allBuilt = true;
  std::error_code failed;
  for (const auto& entry : fs::directory_iterator(folder, failed)) {
    if (entry.path().extension() != ".vert") continue;
    const fs::path fragmentPath = fs::path(entry.path()).replace_extension(".frag");
    std::string vertex, fragment;
    if (!ReadText(entry.path().string(), vertex) || !ReadText(fragmentPath.string(), fragment)) {
      Log::Error("{}: needs {} beside it", entry.path().string(), fragmentPath.filename().string());
      allBuilt = false;
      continue;
    }
    if (!Register("shaders/" + entry.path().stem().string(), vertex, fragment)) allBuilt = false;
  }
  if (failed) {
    Log::Error("{}: shader folder cannot be read ({})", folder, failed.message());
    return false;
  }
  return allBuilt;
}

// Works line by line and recursively. The include text counts anywhere in a line, and the whole
// line is replaced. A refused or missing file is logged and its line dropped, and expansion goes
// on.
std::string ShaderLibrary::Expand(const std::string& source, int depth) const {
  std::istringstream lines(source);
  std::string line, out;
  while (std::getline(lines, line)) {
    const auto at = line.find("#include \"");
    if (at == std::string::npos) {
      out += line;
      out += '\n';
      continue;
    }
    // 10 is the length of `#include "` with its quote, so `start` is the first letter of the file
    // name.
    const auto start = at + 10;
    const std::string name = line.substr(start, line.find('"', start) - start);
    std::string included;
    if (depth >= kMaxIncludeDepth || name.find("..") != std::string::npos ||
        !ReadText(folder_ + "/" + name, included)) {
      Log::Error("shader include \"{}\" not found in {}", name, folder_);
      continue;
    }
    out += Expand(included, depth + 1);
  }
  return out;
}

std::shared_ptr<Shader> ShaderLibrary::Register(const std::string& path, const std::string& vertexSource,
                                                const std::string& fragmentSource) {
  auto shader = Shader::Compile(path, Expand(vertexSource, 0), Expand(fragmentSource, 0));
  // Registering a path again replaces its entry, while holders of the old shader keep theirs. A
  // failed build leaves the earlier entry in place.
  if (shader) shaders_[path] = shader;
  return shader;
}

std::shared_ptr<Shader> ShaderLibrary::Find(const std::string& path) const {
  const auto found = shaders_.find(path);
  if (found == shaders_.end()) {
    Log::Error("shader \"{}\" is not registered; add its .vert and .frag under assets/shaders/", path);
    return nullptr;
  }
  return found->second;
}

}  // namespace cs
