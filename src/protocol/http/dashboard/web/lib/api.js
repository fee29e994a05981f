// Calls to the JSON gateway of this same daemon: the page reads nothing else. An error is
// reported as the service states it, {code, message}, with the gRPC code's name.

const CODE_NAMES = ['OK', 'CANCELLED', 'UNKNOWN', 'INVALID_ARGUMENT', 'DEADLINE_EXCEEDED', 'NOT_FOUND',
  'ALREADY_EXISTS', 'PERMISSION_DENIED', 'RESOURCE_EXHAUSTED', 'FAILED_PRECONDITION', 'ABORTED',
  'OUT_OF_RANGE', 'UNIMPLEMENTED', 'INTERNAL', 'UNAVAILABLE', 'DATA_LOSS', 'UNAUTHENTICATED'];

export class ServiceError extends Error {
  constructor(code, message, httpStatus) {
    super(message);
    this.code = code;
    this.codeName = CODE_NAMES[code] || `code ${code}`;
    this.httpStatus = httpStatus;
  }
}

let inFlight = 0;
const listeners = new Set();

// `listener(count)` hears how many calls are running whenever the number changes.
export function onBusyChange(listener) {
  listeners.add(listener);
}

function setInFlight(n) {
  inFlight = n;
  for (const listener of listeners) listener(inFlight);
}

async function send(path, init) {
  setInFlight(inFlight + 1);
  try {
    let response;
    try {
      response = await fetch(path, { ...init, cache: 'no-store', credentials: 'same-origin' });
    } catch (fault) {
      throw new ServiceError(14, `no answer from the service: ${fault.message}`, 0);
    }
    const text = await response.text();
    let body;
    try {
      body = JSON.parse(text);
    } catch {
      throw new ServiceError(2, `HTTP ${response.status}: the answer is not JSON`, response.status);
    }
    if (!response.ok) {
      const code = typeof body.code === 'number' ? body.code : 2;
      throw new ServiceError(code, String(body.message ?? ''), response.status);
    }
    return body;
  } finally {
    setInFlight(inFlight - 1);
  }
}

// POST /<method> with the request as protobuf JSON.
export function call(path, request) {
  return send(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(request),
  });
}

export function get(path) {
  return send(path, { method: 'GET' });
}
