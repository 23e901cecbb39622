/*
 * Builds the preview's single HTML page as one string: a fixed head, the markup and the start of
 * the script, then a line that previewPage writes with the screen's size in points, then the rest
 * of the script. The script long-polls /frame?after=N and loads /frame.png only when the frame
 * number changes, retrying every two seconds when a request fails. Pointer, key, paste, back,
 * push, host-action and camera input all pass through one queue that sends a single request at a
 * time, in order. Once 32 or more requests wait, a touch move replaces the touch move queued last.
 * Camera pictures join the same queue as raw PNG bytes, so they follow the input sent before them.
 */
#include "platform/preview/PreviewPage.h"

#include <cmath>

namespace preview {
namespace {

// Ends inside the open script tag, right after "use strict";, so the points constant that
// previewPage appends becomes the script's first statement. kPageEnd reads points.width and
// points.height at its top, so nothing may be placed between the three pieces. The host fieldset
// starts hidden and is shown only when /host-actions answers with at least one label.
constexpr std::string_view kPageStart = R"PAGE(<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>Vorndal preview</title>
<style>
  body { margin: 0; padding: 24px; display: flex; gap: 24px; align-items: flex-start;
         background: #2b2b2b; color: #ddd; font: 14px sans-serif; }
  #screen { object-fit: fill; border-radius: 6px; box-shadow: 0 0 0 10px #111; cursor: pointer;
            user-select: none; touch-action: none; outline: none; }
  aside { width: 240px; display: flex; flex-direction: column; gap: 12px; }
  fieldset { border: 1px solid #555; display: flex; flex-direction: column; gap: 6px; }
  input, textarea, button { font: inherit; }
  #status { color: #999; }
</style>
</head>
<body>
<img id="screen" src="/frame.png" alt="the phone's screen" draggable="false" tabindex="0">
<aside>
  <button id="back">&#9664; Back</button>
  <p>Click to tap, drag to swipe. Type or paste to enter text in the field that has the focus.</p>
  <fieldset>
    <legend>Simulated push</legend>
    <input id="title" placeholder="Title" value="话费提醒">
    <textarea id="message" rows="3" placeholder="Message">您本月话费余额不足10元，请及时充值。</textarea>
    <button id="push">Send push</button>
  </fieldset>
  <fieldset id="host" hidden>
    <legend>Host game</legend>
  </fieldset>
  <fieldset id="camera">
    <legend>Camera</legend>
    <input id="picture" type="file" accept="image/png">
    <span>or drop a PNG here: the scanner sees it.</span>
  </fieldset>
  <p id="status"></p>
</aside>
<script>
"use strict";
)PAGE";

// The rest of the script, after the screen's size in points.
constexpr std::string_view kPageEnd = R"PAGE(
const screen = document.getElementById("screen");
// The element keeps the screen's size whatever its picture, also while the next one loads.
screen.style.width = points.width + "px";
screen.style.height = points.height + "px";
const status = text => { document.getElementById("status").textContent = text; };
let frame = 0;

// Input goes out one request at a time, in the order it happened. Every move goes while the app
// keeps up: a finger that skipped the points between would miss what it passed over (the dots of a
// gesture pattern). Once the queue is long, over a slow app, a move takes the place of the move
// queued last: the queue stays bounded, and the finger still goes where the mouse went.
const mergeMovesFrom = 32;
const queue = [];
let sending = false;
function send(path, body) {
  body = body || {};
  const last = queue[queue.length - 1];
  if (queue.length >= mergeMovesFrom && body.phase === "move" && last && last.path === "/touch" && last.body.phase === "move") {
    last.body = body;
  } else {
    queue.push({ path, body });
  }
  pump();
}
async function pump() {
  if (sending) return;
  sending = true;
  while (queue.length > 0) {
    const { path, body, raw } = queue.shift();
    try {
      const reply = raw
        ? await fetch(path, { method: "POST", headers: { "Content-Type": "image/png" }, body: raw })
        : await fetch(path, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
      if (raw) {
        const answer = await reply.json();
        if (!answer.done) status(answer.error || "the camera takes PNG pictures only");
      }
    } catch (error) {
      status("input lost: " + error);
    }
  }
  sending = false;
}

// Screen points under the mouse, from the element's size on the page: the picture in it may be
// loading, and then has no size of its own.
function point(event) {
  const box = screen.getBoundingClientRect();
  return { x: (event.clientX - box.left) * points.width / box.width,
           y: (event.clientY - box.top) * points.height / box.height };
}
let fingerDown = false;
screen.addEventListener("pointerdown", event => {
  event.preventDefault();
  // Taking the focus would scroll a page too short for the screen under the mouse, and the touch
  // would go where the mouse is not.
  screen.focus({ preventScroll: true });
  screen.setPointerCapture(event.pointerId);
  fingerDown = true;
  send("/touch", { phase: "down", ...point(event) });
});
screen.addEventListener("pointermove", event => { if (fingerDown) send("/touch", { phase: "move", ...point(event) }); });
screen.addEventListener("pointerup", event => {
  if (!fingerDown) return;
  fingerDown = false;
  send("/touch", { phase: "up", ...point(event) });
});
screen.addEventListener("pointercancel", () => {
  if (!fingerDown) return;
  fingerDown = false;
  send("/touch", { phase: "cancel", x: 0, y: 0 });
});

// Keys typed anywhere but in the push panel go to the app.
const inPanel = event => event.target instanceof Element && event.target.closest("aside") !== null;
document.addEventListener("keydown", event => {
  if (inPanel(event) || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === "Backspace" || event.key === "Enter") {
    event.preventDefault();
    send("/key", { key: event.key });
  } else if ([...event.key].length === 1) {
    event.preventDefault();
    send("/text", { text: event.key });
  }
});
document.addEventListener("paste", event => {
  if (inPanel(event)) return;
  const text = event.clipboardData.getData("text");
  if (text) {
    event.preventDefault();
    send("/text", { text });
  }
});

document.getElementById("back").addEventListener("click", () => send("/back"));
document.getElementById("push").addEventListener("click", () =>
  send("/push", { title: document.getElementById("title").value, message: document.getElementById("message").value }));

// What a host game can do to the app, one button each.
fetch("/host-actions").then(reply => reply.json()).then(labels => {
  const panel = document.getElementById("host");
  labels.forEach((label, index) => {
    const button = document.createElement("button");
    button.textContent = label;
    button.addEventListener("click", () => send("/host-action", { index }));
    panel.appendChild(button);
  });
  panel.hidden = labels.length === 0;
}).catch(() => {});

// The picture the camera sees goes as it is; its turn comes after the input sent before it.
async function showToCamera(file) {
  if (!file) return;
  const bytes = await file.arrayBuffer();
  queue.push({ path: "/camera", raw: bytes });
  pump();
}
document.getElementById("picture").addEventListener("change", event => showToCamera(event.target.files[0]));
const camera = document.getElementById("camera");
camera.addEventListener("dragover", event => event.preventDefault());
camera.addEventListener("drop", event => {
  event.preventDefault();
  showToCamera(event.dataTransfer.files[0]);
});

// A new frame is fetched only when there is one: the server holds the question until then.
function show(source) {
  return new Promise(done => { screen.onload = done; screen.onerror = done; screen.src = source; });
}
async function follow() {
  for (;;) {
    try {
      const reply = await fetch("/frame?after=" + frame);
      const next = (await reply.json()).frame;
      if (next !== frame) {
        frame = next;
        await show("/frame.png?n=" + frame);
        status("frame " + frame);
      }
    } catch (error) {
      status("the app does not answer; trying again");
      await new Promise(wait => setTimeout(wait, 2000));
    }
  }
}
follow();
</script>
</body>
</html>
)PAGE";

}  // namespace

std::string previewPage(ui::Size screen) {
    // lround followed by to_string writes a whole number with no decimal point. The value lands in
    // the page as a JavaScript literal, where std::to_string of the double itself would give
    // "390.400000".
    const auto points = [](double length) { return std::to_string(std::lround(length)); };
    return std::string(kPageStart) + "const points = { width: " + points(screen.width) +
           ", height: " + points(screen.height) + " };" + std::string(kPageEnd);
}

}  // namespace preview
